// Where a windowless control's owner takes the pointer for a mouse message: where the message
// happened, also when the window gets round to it after the pointer has moved on.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>

#include "afx_windowless.h"

namespace {

std::optional<POINT> g_pressPointer;
std::optional<POINT> g_movePointer;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR) {
    const UINT mouse = HIWORD(lParam);
    if (mouse == WM_LBUTTONDOWN) g_pressPointer = AfxPointerOfMouseMessage(mouse);
    if (mouse == WM_MOUSEMOVE) g_movePointer = AfxPointerOfMouseMessage(mouse);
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

void MoveTo(POINT point) {
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  move.mi.dx = static_cast<LONG>((static_cast<int64_t>(point.x) * 65535 + (width - 1) / 2) / (width - 1));
  move.mi.dy = static_cast<LONG>((static_cast<int64_t>(point.y) * 65535 + (height - 1) / 2) / (height - 1));
  SendInput(1, &move, sizeof(INPUT));
}

// A window that gets to its input late sees the moves that piled up as one, the last. The
// pointer it takes for that move is where the move ended, not where the window's previous
// message (here one posted while the pointer was still at the start) happened.
TEST_F(LatePress, MovesHandledTogetherAreTakenWhereTheLastEnded) {
  const POINT start{150, 150}, passing{250, 200}, end{300, 250};
  MoveTo(start);
  PumpFor(500);
  PostMessageW(window_, WM_NULL, 0, 0);
  MoveTo(passing);
  Sleep(50);
  MoveTo(end);
  Sleep(300);
  g_movePointer.reset();
  PumpFor(1000);
  ASSERT_TRUE(g_movePointer) << "no move reached the window";
  EXPECT_EQ(g_movePointer->x, end.x);
  EXPECT_EQ(g_movePointer->y, end.y);
}

TEST(PointerOfMouseMessage, ARequestWithoutAMouseMessageTakesTheLivePointer) {
  ASSERT_TRUE(SetCursorPos(222, 111));
  const POINT pointer = AfxPointerOfMouseMessage(0);
  EXPECT_EQ(pointer.x, 222);
  EXPECT_EQ(pointer.y, 111);
}

// A control that takes every message and remembers the last.
struct RecordingControl : CWindowlessControl {
  int HandleMouse(UINT message, float x, float y) override {
    taken = message;
    at = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    return 1;
  }
  UINT taken = 0;
  POINT at{};
};

// The host offers a cursor request's mouse message in client coordinates of the window under
// the pointer; a request without one, and a double click its owner takes apart, not at all.
TEST_F(LatePress, TheHostOffersACursorRequestInClientCoordinatesUnlessItCarriesNoMessage) {
  RecordingControl control;
  CWindowlessHost host;
  host.Add(&control);
  ASSERT_TRUE(SetCursorPos(150, 170));
  const CWindowlessHost::MessagePoint point = CWindowlessHost::PointOfMouseMessage(window_, 0);
  EXPECT_EQ(point.screen.x, 150);
  EXPECT_EQ(point.screen.y, 170);
  EXPECT_EQ(point.client.x, 50) << "the window's client area starts at 100, 100";
  EXPECT_EQ(point.client.y, 70);
  struct Case {
    UINT message;
    bool doubleClicksApart;
    bool offered;
  };
  const Case cases[] = {
      {0, false, false},
      {WM_LBUTTONDOWN, true, true},
      {WM_MOUSEMOVE, false, true},
      {WM_LBUTTONDBLCLK, true, false},
      {WM_LBUTTONDBLCLK, false, true},
  };
  for (const Case& c : cases) {
    control.taken = 0;
    EXPECT_EQ(host.OfferCursorRequest(c.message, point, c.doubleClicksApart), c.offered) << c.message;
    EXPECT_EQ(control.taken, c.offered ? c.message : 0u) << c.message;
    if (c.offered) {
      EXPECT_EQ(control.at.x, 50) << c.message;
    }
  }
}

}  // namespace
