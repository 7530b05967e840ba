#include "studio_run.h"

#include "dialog_robot.h"

namespace vexlo::test {

SavedRegistryValue::SavedRegistryValue(const MachineKey& key, std::wstring name)
    : key_(key), name_(std::move(name)) {
  const auto handle = OpenMachineKey(key_, KEY_READ);
  if (!handle) return;
  DWORD size = 0;
  if (RegQueryValueExW(handle.Get(), name_.c_str(), nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
    data_.resize(size);
    existed_ = RegQueryValueExW(handle.Get(), name_.c_str(), nullptr, &type_, data_.data(), &size) ==
               ERROR_SUCCESS;
  }
}

SavedRegistryValue::~SavedRegistryValue() {
  if (existed_)
    WriteRegistryValue(key_, name_, type_, data_.data(), static_cast<DWORD>(data_.size()));
  else
    DeleteRegistryValue(key_, name_);
}

bool WriteRegistryValue(const MachineKey& key, const std::wstring& name, DWORD type, const void* data,
                        DWORD size) {
  const auto handle = CreateMachineKey(key, KEY_SET_VALUE);
  return handle && RegSetValueExW(handle.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                                  size) == ERROR_SUCCESS;
}

bool DeleteRegistryValue(const MachineKey& key, const std::wstring& name) {
  const auto handle = OpenMachineKey(key, KEY_SET_VALUE);
  if (!handle) return true;
  const LONG result = RegDeleteValueW(handle.Get(), name.c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

std::optional<DWORD> ReadRegistryDword(const MachineKey& key, const std::wstring& name) {
  const auto handle = OpenMachineKey(key, KEY_READ);
  if (!handle) return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof(value);
  const bool read = RegQueryValueExW(handle.Get(), name.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                    type == REG_DWORD && size == sizeof(value);
  return read ? std::optional<DWORD>(value) : std::nullopt;
}

Process::Process(const std::wstring& path, const std::wstring& arguments) {
  std::wstring command = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &info_))
    info_ = PROCESS_INFORMATION{};
  else
    CloseHandle(info_.hThread);
}

Process::~Process() {
  if (Started()) {
    Kill();
    CloseHandle(info_.hProcess);
  }
}

DWORD Process::Wait(DWORD timeoutMs) {
  if (!Started() || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void Process::Kill() {
  if (Started() && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 10000);
  }
}

namespace {

struct WindowSearch {
  DWORD pid;
  const std::wstring& caption;
  SIZE size;
  HWND found;
};

// A named function, not a lambda: enumeration callbacks are stdcall on 32-bit Windows.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.pid || !IsWindowVisible(window)) return TRUE;
  RECT rect{};
  GetWindowRect(window, &rect);
  // The caption through WM_GETTEXT: it is answered by the studio's own thread, so a window is
  // found only once its set-up has returned and its message loop runs.
  if (rect.right - rect.left != search.size.cx || rect.bottom - rect.top != search.size.cy ||
      search.caption != afxtest::WindowText(window))
    return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

HWND FindWindowOfProcess(DWORD pid, const std::wstring& caption, SIZE size) {
  WindowSearch search{pid, caption, size, nullptr};
  EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForWindowOfProcess(DWORD pid, const std::wstring& caption, SIZE size, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (HWND found = FindWindowOfProcess(pid, caption, size)) return found;
    if (GetTickCount64() >= end) return nullptr;
    Sleep(50);
  }
}

HWND WaitForMainWindow(DWORD pid, DWORD timeoutMs) {
  // By its size too: the studio's notice carries the same caption.
  return WaitForWindowOfProcess(pid, kMainWindowCaption, kMainWindowSize, timeoutMs);
}

DWORD CloseStudio(Process& studio, HWND mainWindow) {
  afxtest::ClickButton(mainWindow, kMainWindowCloseButton);
  return studio.Wait(30000);
}

}  // namespace vexlo::test
