#pragma once
// The main window and the shell: hiding to the notification area and coming back (also when
// the taskbar restarts), and the manual.

#include <windows.h>

#include <functional>
#include <string>

#include "afx_shell.h"

namespace vexlo::mainwin {

// The notification-area icon's callback: wParam the icon id, lParam the mouse message.
inline constexpr UINT UM_TRAY_NOTIFY = WM_USER + 8;

class TrayAndShell {
 public:
  // WINDOW and the preview (PREVIEW answers its window, or null) hide and show together;
  // RECOMPOSE draws the window again after it came back.
  TrayAndShell(HWND window, HICON icon, std::function<HWND()> preview, std::function<void()> recompose)
      : window_(window), icon_(icon), preview_(std::move(preview)), recompose_(std::move(recompose)) {}

  // Both windows hide behind an icon with its balloon; without an icon there would be no way
  // back, so then they stay.
  void HideToTray();
  // Both windows show and the icon goes.
  void RestoreFromTray();
  // The icon's callback: a double click restores.
  void OnIconMouse(UINT mouseMessage);
  // A restarted taskbar has forgotten the icon of a hidden window: it is added again, without
  // its balloon; when that fails the windows come back, else they would be out of reach.
  void OnTaskbarCreated();
  void RemoveIcon() { icon_in_tray_.Remove(); }

  // The manual (a PDF beside the program), or a word that no reader is installed.
  void OpenManual(const std::wstring& programDirectory);

 private:
  HWND window_;
  HICON icon_;
  std::function<HWND()> preview_;
  std::function<void()> recompose_;
  CNotifyIcon icon_in_tray_;
};

}  // namespace vexlo::mainwin
