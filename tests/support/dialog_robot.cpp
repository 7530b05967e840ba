#include "dialog_robot.h"

#include <utility>

namespace vexlo::afxtest {

namespace {

struct Search {
  DWORD pid;
  const std::wstring* caption;
  HWND found;
};

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !::IsWindowVisible(window) || ClassName(window) != L"#32770") return TRUE;
  if (!search->caption->empty() && WindowText(window) != *search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
  auto* texts = reinterpret_cast<std::vector<std::wstring>*>(param);
  const bool isIcon = (::GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
  if (_wcsicmp(ClassName(child).c_str(), L"Static") == 0 && !isIcon) {
    std::wstring text = WindowText(child);
    if (!text.empty()) texts->push_back(std::move(text));
  }
  return TRUE;
}

}  // namespace

HWND FindDialogWindow(DWORD pid, const std::wstring& caption) {
  Search search{pid, &caption, nullptr};
  ::EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForDialogWindow(DWORD pid, const std::wstring& caption, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (HWND found = FindDialogWindow(pid, caption)) return found;
    if (::GetTickCount64() >= deadline) return nullptr;
    ::Sleep(20);
  }
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT works across processes; GetWindowText would not read another's controls.
  wchar_t text[1024] = {};
  ::SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<std::wstring> StaticTexts(HWND dialog) {
  std::vector<std::wstring> texts;
  ::EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

void ClickButton(HWND dialog, int id) {
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

DialogRobot::DialogRobot(DWORD pid, std::wstring caption, std::function<void(HWND)> action,
                         DWORD timeoutMs)
    : thread_([this, pid, caption = std::move(caption), action = std::move(action), timeoutMs] {
        HWND dialog = WaitForDialogWindow(pid, caption, timeoutMs);
        if (dialog == nullptr) return;
        caption_found_ = WindowText(dialog);
        texts_ = StaticTexts(dialog);
        action(dialog);
        found_ = true;
      }) {}

DialogRobot::~DialogRobot() { Finish(); }

bool DialogRobot::Finish() {
  if (thread_.joinable()) thread_.join();
  return found_;
}

}  // namespace vexlo::afxtest
