// The pointer-leave tracker: one TrackMouseEvent request per leave, asked again once the
// leave it asked for arrived.

#include <gtest/gtest.h>

#include <windows.h>

#include "afx_windowless.h"

namespace {

class LeaveTracker : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW plain{};
    plain.lpfnWndProc = ::DefWindowProcW;
    plain.lpszClassName = L"LeaveTrackerTest";
    ::RegisterClassW(&plain);  // once per process; a second registration fails harmlessly
    window_ = ::CreateWindowExW(0, L"LeaveTrackerTest", L"leave", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(::SetCursorPos(0, 0));
    QueuedLeaves();  // whatever creating the window brought
  }
  void TearDown() override { ::DestroyWindow(window_); }

  // The leaves that arrive within half a second (the system checks the pointer on a timer).
  int QueuedLeaves() {
    int leaves = 0;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 500) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_MOUSELEAVE && msg.hwnd == window_) ++leaves;
        ::DispatchMessageW(&msg);
      }
      ::Sleep(10);
    }
    return leaves;
  }

  HWND window_ = nullptr;
};

TEST_F(LeaveTracker, ARequestLastsUntilItsLeaveArrivedAndIsThenAskedAgain) {
  CLeaveTracker tracker;
  ASSERT_TRUE(::SetCursorPos(420, 420));  // over the window
  EXPECT_TRUE(tracker.Arm(window_));
  EXPECT_TRUE(tracker.Arm(window_)) << "a second move finds the request pending";
  ASSERT_TRUE(::SetCursorPos(0, 0));
  EXPECT_EQ(QueuedLeaves(), 1) << "the pointer left once";
  tracker.Left();
  EXPECT_FALSE(tracker.IsArmed()) << "the leave used the request up";
  ASSERT_TRUE(::SetCursorPos(420, 420));
  EXPECT_TRUE(tracker.Arm(window_));
  ASSERT_TRUE(::SetCursorPos(0, 0));
  EXPECT_EQ(QueuedLeaves(), 1) << "asked again, so the next leave arrives too";
}

TEST_F(LeaveTracker, ARefusedRequestIsNotArmedAndIsAskedAgain) {
  CLeaveTracker tracker;
  EXPECT_FALSE(tracker.Arm(nullptr));
  EXPECT_FALSE(tracker.IsArmed());
  ASSERT_TRUE(::SetCursorPos(420, 420));
  EXPECT_TRUE(tracker.Arm(window_));
  EXPECT_TRUE(tracker.IsArmed());
}

}  // namespace
