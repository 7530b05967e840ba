#pragma once
// Driving the studio like a user: real pointer input (real_pointer.h: through the X server,
// as a mouse's), key input (SendInput, as a keyboard's), the studio's top-level windows, the screen's
// pixels, and waiting for what the input should bring about.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vexlo::test {

// Moves the pointer to the screen point (x, y), in steps from where it is.
void MovePointer(int x, int y);
// Moves the pointer to the screen point (x, y) in one move, as a quick hand does: the
// window gets a single move message for it.
void FlickPointer(int x, int y);
void PressLeft();
void ReleaseLeft();
// Move, press and release at the point.
void ClickAt(int x, int y);
void DoubleClickAt(int x, int y);
// Press and release of a key.
void TypeKey(WORD virtualKey);

// The point (x, y) of WINDOW's client area on the screen.
POINT ClientToScreenPoint(HWND window, int x, int y);
void ClickClient(HWND window, int x, int y);

// Polls CONDITION until it holds or TIMEOUTMS ran out; its result.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 90000);

// The visible top-level windows of process PID.
std::vector<HWND> VisibleTopLevelWindows(DWORD pid);
// The first visible top-level window of PID of exactly that size other than EXCEPT.
HWND FindWindowOfSize(DWORD pid, int width, int height, HWND except = nullptr);
HWND WaitForWindowOfSize(DWORD pid, int width, int height, HWND except = nullptr, DWORD timeoutMs = 90000);
SIZE WindowSize(HWND window);

// The screen's pixels in a rectangle, 0x00RRGGBB, rows top to bottom.
std::vector<uint32_t> ScreenPixels(const RECT& rect);

}  // namespace vexlo::test
