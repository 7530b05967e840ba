#include "real_pointer.h"

#include "emulation.h"

#include <string>

namespace vexlo::test::pointer {

namespace {

constexpr DWORD kPointerArrivesMs = 5000;

// Starts xdotool with COMMANDS (several may follow each other on one line); false when it
// could not be started. Wine starts a Unix program without a Windows process: the call
// succeeds but PROCESS_INFORMATION holds no handle of it (hProcess null, the other fields
// left as they were), so nothing of it is waited on or closed. Callers wait for what the
// commands bring about instead.
bool Start(const std::wstring& commands) {
  // Not tried from the 32-bit build under the i386 emulation: there the pointer goes
  // through SendInput, as before.
  if (RunsEmulated()) return false;
  std::wstring line = L"xdotool " + commands;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  return ::CreateProcessW(L"Z:\\usr\\bin\\xdotool", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process) != FALSE;
}

// Waits, bounded, until the system's left button is down (or up).
void WaitForLeftButton(bool down) {
  const ULONGLONG end = ::GetTickCount64() + kPointerArrivesMs;
  while (((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) != down && ::GetTickCount64() < end) ::Sleep(10);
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
  if (!Start(commands)) {
    for (int i = 1; i <= steps; ++i) {
      SendMouse(0, POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
      ::Sleep(15);
    }
  }
  WaitUntilAt(to);
}

void MoveTo(POINT to) { MoveAlong(to, to, 1); }

void Press() {
  if (!Start(L"mousedown 1")) SendMouse(MOUSEEVENTF_LEFTDOWN);
  WaitForLeftButton(true);
}

void Release() {
  if (!Start(L"mouseup 1")) SendMouse(MOUSEEVENTF_LEFTUP);
  WaitForLeftButton(false);
}

void ClickAt(POINT at) {
  MoveTo(at);
  Press();
  Release();
}

void DoubleClick() {
  // Each button change is waited for, well within the double-click time.
  for (int click = 0; click < 2; ++click) {
    Press();
    Release();
  }
}

}  // namespace vexlo::test::pointer
