#pragma once
// Shell services a window uses: the notification-area icon with its balloon, clipboard text,
// the About item of the system menu, and the message that tells a restarted taskbar.

#include <windows.h>

#include <shellapi.h>

#include <string>

// RegisterWindowMessage("TaskbarCreated"): sent to every top-level window when the taskbar
// (re)starts; a window with a notification icon adds it again (CNotifyIcon::Restore).
UINT AfxTaskbarCreatedMessage();

// One icon in the notification area, removed when the object goes.
//
//   CNotifyIcon tray;
//   tray.Add(m_hWnd, 1, UM_TRAY_NOTIFY, icon, L"Vexlo Streaming");
//   tray.ShowBalloon(L"Vexlo Streaming", L"Still running here", NIIF_INFO);
//   // in the ON_REGISTERED_MESSAGE(AfxTaskbarCreatedMessage...) handler: tray.Restore();
class CNotifyIcon {
 public:
  CNotifyIcon() = default;
  ~CNotifyIcon() { Remove(); }
  CNotifyIcon(const CNotifyIcon&) = delete;
  CNotifyIcon& operator=(const CNotifyIcon&) = delete;

  // A balloon shown with the icon (Add) or over it (ShowBalloon).
  struct Balloon {
    std::wstring title;
    std::wstring text;
    DWORD infoFlags = NIIF_INFO;
    UINT timeoutSeconds = 0;  // 0: the shell's own
  };

  // Shows the icon; callbackMessage reaches owner with wParam id and lParam the mouse message.
  // With BALLOON, the icon comes with it in the same call.
  bool Add(HWND owner, UINT id, UINT callbackMessage, HICON icon, const std::wstring& tip,
           const Balloon* balloon = nullptr);
  bool ShowBalloon(const std::wstring& title, const std::wstring& text, DWORD infoFlags = NIIF_INFO);
  // Adds the icon again, without its balloon, after the taskbar restarted; a shell that still
  // knows it would refuse a second add, so it is removed first. False (and no icon) when the
  // shell refused.
  bool Restore();
  bool Remove();   // false when no icon was shown
  bool IsShown() const { return m_shown; }

 private:
  NOTIFYICONDATAW m_data{};
  bool m_shown = false;
};

// Clipboard text (CF_UNICODETEXT). Both answer false when the clipboard cannot be opened or,
// for the reader, holds no text.
bool AfxSetClipboardText(HWND owner, const std::wstring& text);
bool AfxGetClipboardText(HWND owner, std::wstring* text);

// Appends a separator and an "About ..." item with command id aboutId (below 0xF000, a
// multiple of 16, as system commands require) to window's system menu.
bool AfxAppendAboutItem(HWND window, UINT aboutId, const std::wstring& text);
