#include "real_pointer.h"

#include <cstdlib>
#include <string>

namespace vexlo::test::pointer {

namespace {

constexpr DWORD kCommandEndsMs = 10000;
constexpr DWORD kPointerArrivesMs = 2000;

// Runs xdotool with COMMANDS (several may follow each other on one line) and waits for it.
void Run(const std::wstring& commands) {
  std::wstring line = L"xdotool " + commands;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(L"Z:\\usr\\bin\\xdotool", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return;
  }
  ::WaitForSingleObject(process.hProcess, kCommandEndsMs);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

std::wstring MoveCommand(POINT to) {
  return L" mousemove " + std::to_wstring(to.x) + L" " + std::to_wstring(to.y);
}

void WaitUntilAt(POINT to) {
  const ULONGLONG end = ::GetTickCount64() + kPointerArrivesMs;
  POINT now{};
  while (!(::GetCursorPos(&now) && now.x == to.x && now.y == to.y) && ::GetTickCount64() < end) ::Sleep(10);
}

}  // namespace

void MoveAlong(POINT from, POINT to, int steps) {
  std::wstring commands;
  for (int i = 1; i <= steps; ++i) {
    commands += MoveCommand(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    if (i < steps) commands += L" sleep 0.015";  // a hand's pace: each step its own move
  }
  Run(commands);
  WaitUntilAt(to);
}

void MoveTo(POINT to) { MoveAlong(to, to, 1); }

void Press() { Run(L"mousedown 1"); }

void Release() { Run(L"mouseup 1"); }

void ClickAt(POINT at) {
  MoveTo(at);
  Run(L"click 1");
}

void DoubleClick() { Run(L"click --repeat 2 --delay 40 1"); }

void TurnWheel(int steps) {
  if (steps == 0) return;
  // The X server's buttons 4 and 5 are the wheel's notches away from and towards the user.
  Run(L"click --repeat " + std::to_wstring(std::abs(steps)) + (steps < 0 ? L" 5" : L" 4"));
}

}  // namespace vexlo::test::pointer
