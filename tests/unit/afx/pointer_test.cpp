// Where a windowless control's owner takes the pointer for a mouse message: where the message
// happened, also when the window gets round to it after the pointer has moved on.

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include "afx_windowless.h"

namespace {

std::optional<POINT> g_pressPointer;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR) {
    const UINT mouse = HIWORD(lParam);
    if (mouse == WM_LBUTTONDOWN) g_pressPointer = AfxPointerOfMouseMessage(mouse);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void PumpFor(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  MSG message;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

class LatePress : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VexloPointerProbe";
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 400,
                              300, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    SetForegroundWindow(window_);
    PumpFor(500);
  }
  void TearDown() override {
    if (window_ != nullptr) DestroyWindow(window_);
    UnregisterClassW(L"VexloPointerProbe", GetModuleHandleW(nullptr));
  }
  HWND window_ = nullptr;
};

TEST_F(LatePress, APressHandledAfterThePointerMovedOnIsTakenWhereItHappened) {
  const POINT press{150, 150}, later{350, 250};
  for (int attempt = 0; attempt < 3 && !g_pressPointer; ++attempt) {
    ASSERT_TRUE(SetCursorPos(press.x, press.y));
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, click, sizeof(INPUT)), 2u);
    Sleep(300);
    // The pointer moves on before the window has looked at its input.
    ASSERT_TRUE(SetCursorPos(later.x, later.y));
    Sleep(200);
    PumpFor(1000);
  }
  ASSERT_TRUE(g_pressPointer) << "the press never reached the window";
  EXPECT_EQ(g_pressPointer->x, press.x);
  EXPECT_EQ(g_pressPointer->y, press.y);
  POINT live{};
  ASSERT_TRUE(GetCursorPos(&live));
  EXPECT_EQ(live.x, later.x) << "the pointer did not move on: the case shows nothing";
}

TEST(PointerOfMouseMessage, ARequestWithoutAMouseMessageTakesTheLivePointer) {
  ASSERT_TRUE(SetCursorPos(222, 111));
  const POINT pointer = AfxPointerOfMouseMessage(0);
  EXPECT_EQ(pointer.x, 222);
  EXPECT_EQ(pointer.y, 111);
}

}  // namespace
