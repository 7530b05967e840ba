#pragma once
// Running the studio program in a test, and the registry values its start-up reads, saved
// and put back by the test.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "machine_keys.h"

namespace vexlo::test {

inline constexpr wchar_t kStudioProgram[] = L"VexloStreaming.exe";
inline constexpr wchar_t kMainWindowCaption[] = L"Vexlo Streaming";
inline constexpr int kMainWindowCloseButton = 1000;
inline constexpr SIZE kMainWindowSize{990, 720};

// A registry value of one of the system's machine keys, in that key's view, as it was; put
// back (or deleted) on destruction.
class SavedRegistryValue {
 public:
  SavedRegistryValue(const MachineKey& key, std::wstring name);
  ~SavedRegistryValue();
  SavedRegistryValue(const SavedRegistryValue&) = delete;
  SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

 private:
  MachineKey key_;
  std::wstring name_;
  bool existed_ = false;
  DWORD type_ = 0;
  std::vector<BYTE> data_;
};

bool WriteRegistryValue(const MachineKey& key, const std::wstring& name, DWORD type,
                        const void* data, DWORD size);
bool DeleteRegistryValue(const MachineKey& key, const std::wstring& name);
std::optional<DWORD> ReadRegistryDword(const MachineKey& key, const std::wstring& name);

// A process started from any path; killed on destruction if it still runs.
class Process {
 public:
  Process(const std::wstring& path, const std::wstring& arguments = L"");
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool Started() const { return info_.hProcess != nullptr; }
  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }
  DWORD Wait(DWORD timeoutMs);  // exit code, or STILL_ACTIVE
  void Kill();

 private:
  PROCESS_INFORMATION info_{};
};

// The visible top-level window of process PID with that caption and size, or null; the
// waiting form gives up after TIMEOUTMS.
HWND FindWindowOfProcess(DWORD pid, const std::wstring& caption, SIZE size);
HWND WaitForWindowOfProcess(DWORD pid, const std::wstring& caption, SIZE size, DWORD timeoutMs);
// The studio's main window of process PID, once it is shown; null after the time-out.
HWND WaitForMainWindow(DWORD pid, DWORD timeoutMs = 60000);
// Closes the studio through its own close button and returns its exit code.
DWORD CloseStudio(Process& studio, HWND mainWindow);

}  // namespace vexlo::test
