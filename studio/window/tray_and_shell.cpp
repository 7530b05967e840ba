// The main window and the shell: the system menu, hiding to the notification area and
// coming back, the manual, and the ways the window closes.

#include "app.h"

#include <shellapi.h>

#include "main_window.h"
#include "layer_and_channel_dialogs.h"
#include "resource.h"
#include "scoped_handle.h"
#include "startup_steps.h"

using namespace vexlo::mainwin;

namespace {
constexpr UINT kTrayIconId = 128;
constexpr UINT kAboutCommand = 16;
constexpr wchar_t kTrayTip[] = L"Streaming";
constexpr wchar_t kBalloonText[] = L"Streaming is running";
constexpr wchar_t kBalloonTitle[] = L"Notify";
constexpr wchar_t kNoPdfReaderText[] = L"AdobeReader is not detected in your system. Please install it.";
constexpr wchar_t kNoPdfReaderCaption[] = L"warning";
constexpr wchar_t kManualFolder[] = L"Manual";
constexpr wchar_t kManualFile[] = L"\\Manual\\VexloStreaming.pdf";

template <size_t N>
void CopyText(wchar_t (&field)[N], const wchar_t* text) {
  size_t i = 0;
  for (; i + 1 < N && text[i] != L'\0'; ++i) field[i] = text[i];
  field[i] = L'\0';
}

bool PdfHandlerRegistered() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".pdf", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}
}  // namespace

void CCastdeckDlg::PrepareTrayData() {
  m_trayData = NOTIFYICONDATAW{};
  m_trayData.cbSize = sizeof(NOTIFYICONDATAW);
  m_trayData.hWnd = m_hWnd;
  m_trayData.uID = kTrayIconId;
  m_trayData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  m_trayData.uCallbackMessage = UM_TRAY_NOTIFY;
  m_trayData.hIcon = m_icon;
  CopyText(m_trayData.szTip, kTrayTip);
  CopyText(m_trayData.szInfo, kBalloonText);
  CopyText(m_trayData.szInfoTitle, kBalloonTitle);
  m_trayData.uTimeout = 3;
  m_trayData.dwInfoFlags = NIIF_INFO;
}

void CCastdeckDlg::OnSysCommand(UINT id, LPARAM lParam) {
  switch (id & 0xFFF0) {
    case kAboutCommand: {
      CDialogEx about(IDD_ABOUTBOX, this);
      about.DoModal();
      return;
    }
    case SC_MINIMIZE:
      HideToTray();
      return;
    case SC_RESTORE:
      return;
    case SC_CLOSE:
      if (m_trayIconShown) Shell_NotifyIconW(NIM_DELETE, &m_trayData);
      m_trayIconShown = false;
      SendMessage(WM_CLOSE);
      return;
    default:
      CDialogEx::OnSysCommand(id, lParam);
  }
}

void CCastdeckDlg::HideToTray() {
  // Without an icon there would be no way back: the window then stays where it is.
  if (!m_trayIconShown) m_trayIconShown = Shell_NotifyIconW(NIM_ADD, &m_trayData) != FALSE;
  if (!m_trayIconShown) return;
  ShowWindow(SW_HIDE);
  if (HWND preview = m_preview->Window()) ::ShowWindow(preview, SW_HIDE);
}

void CCastdeckDlg::RestoreFromTray() {
  ShowWindow(SW_SHOW);
  if (HWND preview = m_preview->Window()) ::ShowWindow(preview, SW_SHOWNOACTIVATE);
  if (m_trayIconShown) Shell_NotifyIconW(NIM_DELETE, &m_trayData);
  m_trayIconShown = false;
  Compose();
}

LRESULT CCastdeckDlg::OnTrayNotify(WPARAM, LPARAM mouse) {
  if (static_cast<UINT>(mouse) == WM_LBUTTONDBLCLK) RestoreFromTray();
  return 0;
}

LRESULT CCastdeckDlg::OnTaskbarCreated(WPARAM, LPARAM) {
  // A restarted taskbar has forgotten the icon of a hidden window; a shown window has none.
  if (!m_trayIconShown) return 0;
  // The icon comes back without its balloon: that one was shown when the window hid. A
  // shell that still knows the icon would refuse a second add, so it is removed first.
  NOTIFYICONDATAW again = m_trayData;
  again.uFlags &= ~static_cast<UINT>(NIF_INFO);
  Shell_NotifyIconW(NIM_DELETE, &again);
  m_trayIconShown = Shell_NotifyIconW(NIM_ADD, &again) != FALSE;
  // Without an icon the hidden window would be out of reach.
  if (!m_trayIconShown) RestoreFromTray();
  return 0;
}

void CCastdeckDlg::OpenManual() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL known = GetVersionExW(&version);
#pragma GCC diagnostic pop
  const std::wstring directory = ProgramDirectory();
  if (known && version.dwMinorVersion == 2) {
    ShellExecuteW(m_hWnd, L"open", (directory + L"\\" + kManualFolder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  } else if (!PdfHandlerRegistered()) {
    MessageBox(kNoPdfReaderText, kNoPdfReaderCaption, MB_OK);
  }
  ShellExecuteW(m_hWnd, L"open", (directory + kManualFile).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CCastdeckDlg::CloseSequence(bool prompt) {
  // 1. The camera graph lets go of the camera.
  theApp.m_cameraGraph.Close();
  if (prompt && HasUnsavedChanges() && AskToSaveChanges()) {
    if (m_scene.NeverSaved) SaveAs();
    else SaveFromMenu();
  }
  // 2. No composition from here on.
  ReleaseDrawingSurface();
  // 5. Desktop composition back on.
  vexlo::startup::EnableDesktopComposition(true);
  if (m_trayIconShown) Shell_NotifyIconW(NIM_DELETE, &m_trayData);
  m_trayIconShown = false;
}

void CCastdeckDlg::OnCloseCommand() {
  CloseSequence(true);
  PostQuitMessage(0);
}

void CCastdeckDlg::OnClose() {
  // A close from the system ends the process here, without the application's teardown.
  CloseSequence(true);
  TerminateProcess(GetCurrentProcess(), 2);
}

BOOL CCastdeckDlg::OnQueryEndSession() {
  if (!CDialogEx::OnQueryEndSession()) return FALSE;
  CloseSequence(false);
  PostQuitMessage(0);
  return TRUE;
}
