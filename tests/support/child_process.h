#pragma once
// Starting and watching the helper programs a test runs beside itself.

#include <windows.h>

#include <string>

namespace vexlo::test {

// Folder of the running test program (all programs and modules of a build lie there).
std::wstring ProgramDirectory();

// A name no other test run uses at the same time, for a test's own named objects and files.
std::wstring UniqueName(const std::wstring& stem);

class ChildProcess {
 public:
  // Starts PROGRAM (a file in ProgramDirectory) with the given arguments.
  ChildProcess(const std::wstring& program, const std::wstring& arguments);
  ~ChildProcess();  // kills the process if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return process_ != nullptr; }
  HANDLE Handle() const { return process_; }
  // Waits for the end and returns the exit code, or STILL_ACTIVE after the time-out.
  DWORD Wait(DWORD timeoutMs);
  void Kill();

 private:
  HANDLE process_ = nullptr;
};

std::string ReadFileBytes(const std::wstring& path);

}  // namespace vexlo::test
