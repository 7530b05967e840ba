#include "afx_shell.h"

#include <cstring>

UINT AfxTaskbarCreatedMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

namespace {

void CopyTruncated(wchar_t* target, size_t capacity, const std::wstring& source) {
  lstrcpynW(target, source.c_str(), static_cast<int>(capacity));
}

// Closes the clipboard however the caller leaves.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
  ~OpenClipboardScope() {
    if (open_) ::CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

}  // namespace

static void FillBalloon(NOTIFYICONDATAW& data, const CNotifyIcon::Balloon& balloon) {
  data.uFlags |= NIF_INFO;
  CopyTruncated(data.szInfoTitle, std::size(data.szInfoTitle), balloon.title);
  CopyTruncated(data.szInfo, std::size(data.szInfo), balloon.text);
  data.dwInfoFlags = balloon.infoFlags;
  data.uTimeout = balloon.timeoutSeconds;
}

bool CNotifyIcon::Add(HWND owner, UINT id, UINT callbackMessage, HICON icon, const std::wstring& tip,
                      const Balloon* balloon) {
  Remove();
  m_data = {};
  m_data.cbSize = sizeof(m_data);
  m_data.hWnd = owner;
  m_data.uID = id;
  m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_data.uCallbackMessage = callbackMessage;
  m_data.hIcon = icon;
  CopyTruncated(m_data.szTip, std::size(m_data.szTip), tip);
  NOTIFYICONDATAW add = m_data;  // the balloon is the add's alone: a restore shows none
  if (balloon != nullptr) FillBalloon(add, *balloon);
  m_shown = ::Shell_NotifyIconW(NIM_ADD, &add) != FALSE;
  return m_shown;
}

bool CNotifyIcon::ShowBalloon(const std::wstring& title, const std::wstring& text, DWORD infoFlags) {
  if (!m_shown) return false;
  NOTIFYICONDATAW modify = m_data;
  modify.uFlags = 0;
  FillBalloon(modify, Balloon{title, text, infoFlags, 0});
  return ::Shell_NotifyIconW(NIM_MODIFY, &modify) != FALSE;
}

bool CNotifyIcon::Restore() {
  if (!m_shown) return false;
  ::Shell_NotifyIconW(NIM_DELETE, &m_data);
  m_shown = ::Shell_NotifyIconW(NIM_ADD, &m_data) != FALSE;
  return m_shown;
}

bool CNotifyIcon::Remove() {
  if (!m_shown) return false;
  m_shown = false;
  return ::Shell_NotifyIconW(NIM_DELETE, &m_data) != FALSE;
}

bool AfxSetClipboardText(HWND owner, const std::wstring& text) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (block == nullptr) return false;
  if (void* target = ::GlobalLock(block)) {
    std::memcpy(target, text.c_str(), bytes);
    ::GlobalUnlock(block);
  } else {
    ::GlobalFree(block);
    return false;
  }
  OpenClipboardScope clipboard(owner);
  if (!clipboard.IsOpen() || !::EmptyClipboard() || ::SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
    ::GlobalFree(block);  // the clipboard took nothing
    return false;
  }
  return true;  // the clipboard owns the block now
}

bool AfxGetClipboardText(HWND owner, std::wstring* text) {
  OpenClipboardScope clipboard(owner);
  if (!clipboard.IsOpen()) return false;
  HANDLE block = ::GetClipboardData(CF_UNICODETEXT);
  if (block == nullptr) return false;
  const auto* source = static_cast<const wchar_t*>(::GlobalLock(block));
  if (source == nullptr) return false;
  // The block may lack a terminator: never read past its size.
  const size_t capacity = ::GlobalSize(block) / sizeof(wchar_t);
  size_t length = 0;
  while (length < capacity && source[length] != L'\0') ++length;
  text->assign(source, length);
  ::GlobalUnlock(block);
  return true;
}

bool AfxAppendAboutItem(HWND window, UINT aboutId, const std::wstring& text) {
  if ((aboutId & 0xFFF0) != aboutId || aboutId >= 0xF000) return false;
  HMENU menu = ::GetSystemMenu(window, FALSE);
  if (menu == nullptr || text.empty()) return false;
  return ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) && ::AppendMenuW(menu, MF_STRING, aboutId, text.c_str());
}
