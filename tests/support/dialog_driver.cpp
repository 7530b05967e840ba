#include "dialog_driver.h"

#include <cstdlib>
#include <cstring>

#include "machine_keys.h"

namespace dialogtest {

namespace {

constexpr DWORD kDialogShowsMs = 30000;

std::wstring FileInTemp(const std::wstring& name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

struct DialogSearch {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindHostDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  // The skinned dialogs carry no caption; message boxes and the system's dialogs do.
  if (pid != search->pid || !::IsWindowVisible(window) || std::wcscmp(name, L"#32770") != 0 ||
      ::GetWindowTextLengthW(window) != 0) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

BOOL CALLBACK FindMainWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  wchar_t text[64] = {};
  ::GetWindowTextW(window, text, 64);
  if (pid != search->pid || std::wcscmp(text, L"Vexlo Streaming") != 0) return TRUE;
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wcscmp(name, L"#32770") == 0) return TRUE;
  search->found = window;
  return FALSE;
}

void SendMouse(DWORD flags, POINT screen) {
  const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65535 + (width - 1) / 2) / (width - 1));
  input.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65535 + (height - 1) / 2) / (height - 1));
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &input, sizeof(INPUT));
}

vexlo::win::UniqueRegistryKey SettingsKey(REGSAM access) {
  return vexlo::OpenMachineKey(vexlo::kSettingsMachineKey, access);
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
  const int chars = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(chars), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), chars);
  return wide;
}

void ClickScreen(POINT screen) {
  // Two clicks on one spot within the double-click time make a double click: the second one
  // waits until it counts as a click of its own.
  static POINT lastPoint{-100, -100};
  static ULONGLONG lastTick = 0;
  const ULONGLONG doubleClickMs = ::GetDoubleClickTime() + 50;
  if (std::abs(screen.x - lastPoint.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) &&
      std::abs(screen.y - lastPoint.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK)) {
    const ULONGLONG since = ::GetTickCount64() - lastTick;
    if (since < doubleClickMs) ::Sleep(static_cast<DWORD>(doubleClickMs - since));
  }
  SendMouse(MOUSEEVENTF_MOVE, screen);
  // The pointer is where the press goes before the press: the control under it then sees a
  // move first, as with a real mouse.
  POINT now{};
  WaitUntil([&] { return ::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y; }, 2000);
  SendMouse(MOUSEEVENTF_LEFTDOWN, screen);
  SendMouse(MOUSEEVENTF_LEFTUP, screen);
  lastPoint = screen;
  lastTick = ::GetTickCount64();
}

void TypeText(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT keys[2]{};
    for (INPUT& key : keys) {
      key.type = INPUT_KEYBOARD;
      key.ki.wScan = c;
      key.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
  }
}

bool HasKeyboardFocus(HWND field) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof(thread);
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(field, nullptr), &thread)) return false;
  return thread.hwndFocus != nullptr && (thread.hwndFocus == field || ::IsChild(field, thread.hwndFocus));
}

bool ClickIntoField(HWND field) {
  RECT rect{};
  if (!::GetWindowRect(field, &rect)) return false;
  ClickScreen(POINT{rect.right - 3, (rect.top + rect.bottom) / 2});  // the caret after the last character
  return WaitUntil([&] { return HasKeyboardFocus(field); });
}

void PressKey(WORD key, int count) {
  for (int i = 0; i < count; ++i) {
    INPUT keys[2]{};
    for (INPUT& k : keys) {
      k.type = INPUT_KEYBOARD;
      k.ki.wVk = key;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
  }
}

void TurnWheel(POINT screen, int steps) {
  SendMouse(MOUSEEVENTF_MOVE, screen);
  for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.mouseData = static_cast<DWORD>(steps < 0 ? -WHEEL_DELTA : WHEEL_DELTA);
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    ::SendInput(1, &input, sizeof(INPUT));
  }
}

HostedDialog::HostedDialog(const std::wstring& arguments) {
  const std::wstring unique = vexlo::test::UniqueName(L"dialog_host");
  out_ = FileInTemp(unique + L".txt");
  ::DeleteFileW(out_.c_str());
  process_ = std::make_unique<vexlo::test::ChildProcess>(L"dialog_host.exe",
                                                          arguments + L" --out \"" + out_ + L"\"");
  if (!process_->Started()) return;
  pid_ = ::GetProcessId(process_->Handle());
  DialogSearch search{pid_, nullptr};
  WaitUntil(
      [&] {
        ::EnumWindows(FindHostDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr || ::WaitForSingleObject(process_->Handle(), 0) == WAIT_OBJECT_0;
      },
      kDialogShowsMs);
  dialog_ = search.found;
  // Key strokes go to the foreground window, as they would for the user at the dialog.
  if (dialog_ != nullptr) ::SetForegroundWindow(dialog_);
  Settle();
}

void HostedDialog::Settle() const {
  // Input given while the host is still drawing the dialog can land before its windows
  // take it; a user sees the dialog finished first.
  if (process_) ::WaitForInputIdle(process_->Handle(), kDialogShowsMs);
}

HostedDialog::~HostedDialog() {
  process_.reset();  // kills a host that still runs
  ::DeleteFileW(out_.c_str());
}

HWND HostedDialog::MainWindow() const {
  DialogSearch search{pid_, nullptr};
  ::EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void HostedDialog::ClickControl(int id) const {
  Settle();
  RECT rect{};
  ::GetWindowRect(Control(id), &rect);
  ClickScreen(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void HostedDialog::ClickAt(POINT client) const {
  Settle();
  ::ClientToScreen(dialog_, &client);
  ClickScreen(client);
}

DWORD HostedDialog::Finish(DWORD timeoutMs) { return process_ ? process_->Wait(timeoutMs) : STILL_ACTIVE; }

DWORD HostedDialog::ClickToFinish(int id) {
  constexpr int kClicks = 3;
  DWORD code = STILL_ACTIVE;
  for (int click = 0; click < kClicks && code == STILL_ACTIVE; ++click) {
    if (click > 0 && !DialogStillOpen()) return Finish();
    ClickControl(id);
    code = Finish(click + 1 < kClicks ? 10000 : 30000);
  }
  return code;
}

std::map<std::string, std::wstring> HostedDialog::Results() const {
  std::map<std::string, std::wstring> values;
  const std::string bytes = vexlo::test::ReadFileBytes(out_);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = Utf8ToWide(line.substr(equals + 1));
    start = end + 1;
  }
  return values;
}

RecordingReceiver::RecordingReceiver()
    : thread_([this] {
        vexlo::CommandReceiver receiver;
        registered_ = receiver.IsRegistered();
        started_ = true;
        while (!stop_) {
          receiver.WaitAndHandle(50, [this](const ModifyLayerInfo& command) -> std::optional<int32_t> {
            std::lock_guard<std::mutex> lock(mutex_);
            commands_.push_back(command);
            return nextId_++;
          });
        }
      }) {
  WaitUntil([this] { return started_.load(); });
}

RecordingReceiver::~RecordingReceiver() {
  stop_ = true;
  thread_.join();
}

std::vector<ModifyLayerInfo> RecordingReceiver::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

bool RecordingReceiver::WaitForCommands(size_t count, DWORD timeoutMs) const {
  return WaitUntil([&] { return Commands().size() >= count; }, timeoutMs);
}

RawSetting ReadRawSetting(const wchar_t* name) {
  RawSetting value;
  const vexlo::win::UniqueRegistryKey key = SettingsKey(KEY_READ);
  if (!key) return value;
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return value;
  value.bytes.resize(size);
  if (::RegQueryValueExW(key.Get(), name, nullptr, &type, value.bytes.data(), &size) != ERROR_SUCCESS) {
    return RawSetting{};
  }
  value.bytes.resize(size);
  value.type = type;
  return value;
}

SettingGuard::SettingGuard(const wchar_t* name) : name_(name) {
  const RawSetting value = ReadRawSetting(name);
  had_ = value.type != REG_NONE;
  type_ = value.type;
  bytes_ = value.bytes;
}

void SettingGuard::Remove() const {
  const vexlo::win::UniqueRegistryKey key = SettingsKey(KEY_SET_VALUE);
  if (key) ::RegDeleteValueW(key.Get(), name_.c_str());
}

SettingGuard::~SettingGuard() {
  if (!had_) {
    Remove();
    return;
  }
  const vexlo::win::UniqueRegistryKey key = vexlo::CreateMachineKey(vexlo::kSettingsMachineKey, KEY_SET_VALUE);
  if (key) {
    ::RegSetValueExW(key.Get(), name_.c_str(), 0, type_, bytes_.data(), static_cast<DWORD>(bytes_.size()));
  }
}

}  // namespace dialogtest
