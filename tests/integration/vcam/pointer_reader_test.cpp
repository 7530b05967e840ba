// The pointer as the camera reads it for its frames: a thread reads it once per frame off the
// frame's path, and a frame after a pause reads it afresh. Real pointer, real window system.

#include <windows.h>

#include <gtest/gtest.h>

#include "pointer_reader.h"
#include "pointer_window.h"

namespace {

using vcam::PointerReader;
using vcam::PointerReading;

using vexlo::test::PointerWindow;

bool At(const PointerReading& reading, POINT where) {
  return reading.shown && reading.position.x == where.x && reading.position.y == where.y;
}

// Takes a reading every 40 ms (a frame at 25 frames a second) until one shows WHERE; the
// number of takes it needed, or 0 when none did within a generous bound.
int TakesUntilAt(PointerReader& reader, POINT where) {
  for (int take = 1; take <= 250; ++take) {
    if (At(reader.Take(), where)) return take;
    PointerWindow::Pump();
    Sleep(40);
  }
  return 0;
}

TEST(PointerReader, FramesFollowThePointerAsItMoves) {
  PointerWindow window;
  PointerReader reader;
  const POINT first{200, 150};
  const POINT second{900, 700};
  ASSERT_TRUE(SetCursorPos(first.x, first.y));
  EXPECT_GT(TakesUntilAt(reader, first), 0);
  const PointerReading reading = reader.Take();
  EXPECT_TRUE(reading.shown);
  EXPECT_NE(reading.cursor, nullptr);

  ASSERT_TRUE(SetCursorPos(second.x, second.y));
  EXPECT_GT(TakesUntilAt(reader, second), 0);
  // Once there it stays there: the thread's later readings agree.
  for (int i = 0; i < 5; ++i) {
    Sleep(40);
    EXPECT_TRUE(At(reader.Take(), second));
  }
}

TEST(PointerReader, TheFirstFrameAfterAPauseReadsThePointerItself) {
  PointerWindow window;
  PointerReader reader;
  const POINT before{300, 300};
  const POINT after{1200, 400};
  ASSERT_TRUE(SetCursorPos(before.x, before.y));
  EXPECT_GT(TakesUntilAt(reader, before), 0);
  // The pointer moves while no frame is made; the next frame must not show where it was.
  ASSERT_TRUE(SetCursorPos(after.x, after.y));
  Sleep(static_cast<DWORD>(vcam::kFreshReadingMs) + 200);
  EXPECT_TRUE(At(reader.Take(), after));
}

TEST(PointerReader, AReadingNowMatchesTheSystemsOwn) {
  PointerWindow window;
  ASSERT_TRUE(SetCursorPos(640, 360));
  PointerWindow::Pump();
  CURSORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetCursorInfo(&info));
  const PointerReading reading = PointerReader::ReadNow();
  EXPECT_EQ(reading.shown, info.hCursor != nullptr);
  EXPECT_EQ(reading.cursor, info.hCursor);
  EXPECT_EQ(reading.position.x, info.ptScreenPos.x);
  EXPECT_EQ(reading.position.y, info.ptScreenPos.y);
  EXPECT_GT(reading.takenAt, 0u);
}

}  // namespace
