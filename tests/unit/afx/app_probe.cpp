// A program built on the application object, started by app_test. Its command line picks
// how the main window ends and with which number:
//   enddialog N   main window modeless, its own modal loop ends by EndDialog(N)
//   quit N        the same window, but it posts the quit message with N
//   run N         InitInstance returns TRUE; the framework's loop ends with quit code N
//   box           a message box before any window, then the program ends
//   picture N     as run N, with a GDI+ picture made at InitInstance and deleted with the
//                 window at ExitInstance; ends with 99 instead when GDI+ was not running
//                 through the whole life of the picture

#include <cwchar>
#include <memory>
#include <string>

#include "afx.h"
#include "afx_test_ids.h"

#include <shellapi.h>

namespace {

constexpr UINT_PTR kEndTimer = 1;

bool g_pictureOutlivedGdiplus = false;

class CProbeMainDlg : public CDialogEx {
 public:
  CProbeMainDlg(bool quit, int code) : CDialogEx(IDD_AFX_TEST), quit_(quit), code_(code) {}
  ~CProbeMainDlg() override {
    if (picture_ && !CGdiplusSession::Running()) g_pictureOutlivedGdiplus = true;
  }

  void MakePicture() {
    if (!CGdiplusSession::Running()) g_pictureOutlivedGdiplus = true;
    picture_ = std::make_unique<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  }

 protected:
  BOOL OnInitDialog() override {
    CDialogEx::OnInitDialog();
    SetTimer(kEndTimer, 10);
    return TRUE;
  }
  void OnTimer(UINT_PTR id) {
    KillTimer(id);
    if (quit_) {
      ::PostQuitMessage(code_);
    } else {
      EndDialog(code_);
    }
  }

 private:
  bool quit_;
  int code_;
  std::unique_ptr<Gdiplus::Bitmap> picture_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeMainDlg, CDialogEx)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class CProbeApp : public CWinApp {
 public:
  CProbeApp() : CWinApp(L"Afx Probe") {}

  BOOL InitInstance() override {
    SetRegistryKey(L"Local AppWizard-Generated Applications");
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    const int code = argc > 2 ? _wtoi(argv[2]) : 0;
    ::LocalFree(argv);
    if (mode == L"box") {
      AfxMessageBox(L"Probe box text", MB_OK | MB_ICONWARNING);
      return FALSE;
    }
    main_ = new CProbeMainDlg(mode != L"enddialog", code);
    m_pMainWnd = main_;
    if (!main_->Create()) return FALSE;
    if (mode == L"picture") main_->MakePicture();
    if (mode == L"run" || mode == L"picture") return TRUE;
    main_->RunModalLoop();
    return FALSE;
  }
  int ExitInstance() override {
    delete main_;
    main_ = nullptr;
    if (g_pictureOutlivedGdiplus) m_nExitCode = 99;
    return CWinApp::ExitInstance();
  }

 private:
  CProbeMainDlg* main_ = nullptr;
};

CProbeApp theApp;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return AfxWinMain(instance); }
