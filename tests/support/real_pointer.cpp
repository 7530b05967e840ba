#include "real_pointer.h"

#include <string>

namespace vexlo::test::pointer {

namespace {

constexpr DWORD kCommandEndsMs = 10000;
constexpr DWORD kPointerArrivesMs = 2000;

// Runs xdotool with COMMANDS (several may follow each other on one line) and waits for it;
// false when it could not be started.
bool Run(const std::wstring& commands) {
  std::wstring line = L"xdotool " + commands;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(L"Z:\\usr\\bin\\xdotool", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return false;
  }
  ::WaitForSingleObject(process.hProcess, kCommandEndsMs);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

// Where xdotool cannot be started, the input goes through SendInput (with the fault above).
void SendMouse(DWORD flags, POINT at = POINT{-1, -1}) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (at.x >= 0) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = static_cast<LONG>((static_cast<long long>(at.x) * 65535 + (width - 1) / 2) / (width - 1));
    input.mi.dy = static_cast<LONG>((static_cast<long long>(at.y) * 65535 + (height - 1) / 2) / (height - 1));
    input.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  ::SendInput(1, &input, sizeof(INPUT));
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
  if (!Run(commands)) {
    for (int i = 1; i <= steps; ++i) {
      SendMouse(0, POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
      ::Sleep(15);
    }
  }
  WaitUntilAt(to);
}

void MoveTo(POINT to) { MoveAlong(to, to, 1); }

void Press() {
  if (!Run(L"mousedown 1")) SendMouse(MOUSEEVENTF_LEFTDOWN);
}

void Release() {
  if (!Run(L"mouseup 1")) SendMouse(MOUSEEVENTF_LEFTUP);
}

void ClickAt(POINT at) {
  MoveTo(at);
  if (Run(L"click 1")) return;
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  SendMouse(MOUSEEVENTF_LEFTUP);
}

void DoubleClick() {
  if (Run(L"click --repeat 2 --delay 40 1")) return;
  for (int click = 0; click < 2; ++click) {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
  }
}

}  // namespace vexlo::test::pointer
