// The control gallery: a skinned layered dialog holding one of every skinned control, to
// look at and for tests to drive.
//   skin_gallery.exe [--log FILE] [--warning] [--companion]
//     --log FILE    one line per event the gallery saw (see gallery_dlg.cpp)
//     --warning     opens the warning box at once
//     --companion   opens a second window whose radios share the gallery's groups
//     --controls    shows the input controls (edit field, combo boxes, layer list) instead

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "afx.h"
#include "afx_layered.h"
#include "controls_dlg.h"
#include "gallery_dlg.h"
#include "gallery_log.h"

class CGalleryApp : public CWinApp {
 public:
  CGalleryApp() : CWinApp(L"Skin gallery") {}

  BOOL InitInstance() override {
    bool openWarning = false;
    bool withCompanion = false;
    bool controls = false;
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; args != nullptr && i < count; ++i) {
      const std::wstring arg = args[i];
      if (arg == L"--log" && i + 1 < count) GalleryLog().Open(args[++i]);
      else if (arg == L"--warning") openWarning = true;
      else if (arg == L"--companion") withCompanion = true;
      else if (arg == L"--controls") controls = true;
    }
    if (args != nullptr) ::LocalFree(args);
    CGdiplusSession gdiplus;
    if (!gdiplus.IsStarted()) return FALSE;
    if (controls) {
      CControlsDlg gallery;
      m_pMainWnd = &gallery;
      gallery.DoModal();
      m_pMainWnd = nullptr;
    } else {
      CGalleryDlg gallery(openWarning, withCompanion);
      m_pMainWnd = &gallery;
      gallery.DoModal();
      m_pMainWnd = nullptr;
    }
    m_nExitCode = 0;  // closing the gallery is its normal end
    GalleryLog().Line("closed");
    return FALSE;
  }
};

CGalleryApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return AfxWinMain(instance); }
