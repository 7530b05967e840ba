#pragma once
// A window of the test's own process in front, covering the screen, so that the system has a
// pointer to report to the camera.

#include <windows.h>

#include <optional>

namespace vexlo::test {

class PointerWindow {
 public:
  // START: where the pointer is put once the window shows; where it is otherwise.
  explicit PointerWindow(std::optional<POINT> start = std::nullopt) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = L"VcamPointerWindow";
    RegisterClassW(&wc);
    window_ = CreateWindowW(wc.lpszClassName, L"pointer", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(window_);
    SetCursor(wc.hCursor);
    if (start) SetCursorPos(start->x, start->y);
    Pump();
  }
  ~PointerWindow() { DestroyWindow(window_); }
  PointerWindow(const PointerWindow&) = delete;
  PointerWindow& operator=(const PointerWindow&) = delete;

  HWND Get() const { return window_; }

  // Brings the window to the front until the system reports a pointer over it: the window
  // system can take a while to give a new window the input, and before that the pointer it
  // reports may be nobody's. False when none was reported within TIMEOUT_MS.
  bool WaitUntilShown(DWORD timeoutMs = 10000) const {
    const HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    for (DWORD waited = 0;; waited += 20) {
      CURSORINFO info{};
      info.cbSize = sizeof info;
      if (GetCursorInfo(&info) && info.hCursor) return true;
      if (waited >= timeoutMs) return false;
      SetForegroundWindow(window_);
      SetCursor(arrow);
      Pump();
      Sleep(20);
    }
  }

  // Handles what the window's thread has waiting.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

 private:
  HWND window_;
};

}  // namespace vexlo::test
