#include "tray_and_shell.h"

namespace vexlo::mainwin {

namespace {
constexpr UINT kTrayIconId = 128;
constexpr wchar_t kTrayTip[] = L"Streaming";
constexpr wchar_t kBalloonText[] = L"Streaming is running";
constexpr wchar_t kBalloonTitle[] = L"Notify";
constexpr UINT kBalloonSeconds = 3;
constexpr wchar_t kNoPdfReaderText[] = L"AdobeReader is not detected in your system. Please install it.";
constexpr wchar_t kNoPdfReaderCaption[] = L"warning";
constexpr wchar_t kManualFolder[] = L"Manual";
constexpr wchar_t kManualFile[] = L"\\Manual\\VexloStreaming.pdf";

bool PdfHandlerRegistered() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".pdf", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A system of minor version 2 (Windows 8 among them) is shown the manual's folder as well.
bool IsMinorVersionTwo() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL known = GetVersionExW(&version);
#pragma GCC diagnostic pop
  return known && version.dwMinorVersion == 2;
}
}  // namespace

void TrayAndShell::HideToTray() {
  if (!icon_in_tray_.IsShown()) {
    const CNotifyIcon::Balloon balloon{kBalloonTitle, kBalloonText, NIIF_INFO, kBalloonSeconds};
    icon_in_tray_.Add(window_, kTrayIconId, UM_TRAY_NOTIFY, icon_, kTrayTip, &balloon);
  }
  if (!icon_in_tray_.IsShown()) return;
  ::ShowWindow(window_, SW_HIDE);
  if (HWND preview = preview_()) ::ShowWindow(preview, SW_HIDE);
}

void TrayAndShell::RestoreFromTray() {
  ::ShowWindow(window_, SW_SHOW);
  if (HWND preview = preview_()) ::ShowWindow(preview, SW_SHOWNOACTIVATE);
  icon_in_tray_.Remove();
  recompose_();
}

void TrayAndShell::OnIconMouse(UINT mouseMessage) {
  if (mouseMessage == WM_LBUTTONDBLCLK) RestoreFromTray();
}

void TrayAndShell::OnTaskbarCreated() {
  if (!icon_in_tray_.IsShown()) return;  // a shown window has no icon
  if (!icon_in_tray_.Restore()) RestoreFromTray();
}

void TrayAndShell::OpenManual(const std::wstring& programDirectory) {
  if (IsMinorVersionTwo()) {
    ShellExecuteW(window_, L"open", (programDirectory + L"\\" + kManualFolder).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
  } else if (!PdfHandlerRegistered()) {
    ::MessageBoxW(window_, kNoPdfReaderText, kNoPdfReaderCaption, MB_OK);
  }
  ShellExecuteW(window_, L"open", (programDirectory + kManualFile).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace vexlo::mainwin
