// Time stamps, skip-ahead, pacing waits and the extrapolating clock of the streaming loop.

#include <gtest/gtest.h>

#include "stream_timing.h"

namespace vcam {
namespace {

TEST(FrameRate, WholeFramesPerSecondAndTheStampDuration) {
  struct Case {
    REFERENCE_TIME avg;
    double fps;
    REFERENCE_TIME stamp;
  };
  const Case cases[] = {
      {333333, 30, 333333}, {400000, 25, 400000},   {666666, 15, 666666},
      {666667, 14, 714285}, {83333, 120, 83333},    {10000000, 1, 10000000},
      // Below one frame a second the whole-number rate is 0: the format's own duration.
      {10000001, 0, 10000001}, {100000000, 0, 100000000},
      {0, 0, 333333}, {-1, 0, 333333},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeFramesPerSecond(c.avg), c.fps) << c.avg;
    EXPECT_EQ(StampFrameDuration(c.avg), c.stamp) << c.avg;
  }
}

TEST(BaseTime, StreamTimeCountsOnlyWithinOneSecondOfTheLoopStart) {
  EXPECT_EQ(ChooseBaseTime(50000000000, 2000000), 50000000000);
  EXPECT_EQ(ChooseBaseTime(5000000, 0), 0);
  EXPECT_EQ(ChooseBaseTime(10000000, 0), 10000000);
  EXPECT_EQ(ChooseBaseTime(0, 10000000), 0);
  EXPECT_EQ(ChooseBaseTime(0, 9999999), 9999999);
  EXPECT_EQ(ChooseBaseTime(-9999999, 0), 0);
}

TEST(FrameSlots, FollowOneAnotherWhileOnTime) {
  const REFERENCE_TIME F = 333333;
  uint32_t frame = 0;
  for (int i = 0; i < 5; ++i) {
    // Elapsed up to two frames ahead is no stall.
    const FrameSlot slot = NextFrameSlot(frame, F, (frame + 2) * F);
    EXPECT_EQ(slot.start, i * F);
    EXPECT_EQ(slot.end, (i + 1) * F);
    EXPECT_EQ(slot.nextFrameNumber, static_cast<uint32_t>(i + 1));
    frame = slot.nextFrameNumber;
  }
}

TEST(FrameSlots, AfterAStallSkipToTheFirstFrameEndingAtOrAfterTheElapsedTime) {
  const REFERENCE_TIME F = 333333;
  struct Case {
    uint32_t frame;
    REFERENCE_TIME elapsed;
    uint32_t delivered;  // frame number of the next sample
  };
  const Case cases[] = {
      {3, 3 * F + 5000000, 18},
      {0, 5000000, 15},
      {10, 12 * F + 1, 12},  // just over two frames late
      {10, 13 * F, 12},      // the end meets elapsed exactly
      {10, 13 * F + 1, 13},
      {0, 2 * F + 1, 2},
      {0, 2 * F, 0},         // two frames late is no stall yet
  };
  for (const Case& c : cases) {
    const FrameSlot slot = NextFrameSlot(c.frame, F, c.elapsed);
    EXPECT_EQ(slot.start, c.delivered * F) << c.frame << " " << c.elapsed;
    EXPECT_EQ(slot.end, (c.delivered + 1) * F);
    EXPECT_EQ(slot.nextFrameNumber, c.delivered + 1);
    if (c.delivered != c.frame) {
      EXPECT_GE(slot.end, c.elapsed);
      EXPECT_LT(slot.end - F, c.elapsed);
    }
  }
}

TEST(FrameSlots, HalfASecondStallAt30FramesPerSecond) {
  // Frames 0..2 went out, then the loop stalled until 0.6 s: the next end time is the first
  // multiple of 333,333 at or after 6,000,000, 19 x 333,333 = 6,333,327 (frame 18); frames
  // 3 to 17 are never delivered.
  const FrameSlot slot = NextFrameSlot(3, 333333, 6000000);
  EXPECT_EQ(slot.end, 6333327);
  EXPECT_EQ(slot.start, 5999994);
  EXPECT_EQ(slot.nextFrameNumber, 19u);
}

TEST(Pacing, WaitsWholeMillisecondsUntilTheFrameIsDue) {
  EXPECT_EQ(PacingWaitMs(333333, 0), 33u);
  EXPECT_EQ(PacingWaitMs(333333, 323334), 0u);   // 0.9999 ms: truncated
  EXPECT_EQ(PacingWaitMs(333333, 313333), 2u);
  EXPECT_EQ(PacingWaitMs(333333, 333333), 0u);
  EXPECT_EQ(PacingWaitMs(333333, 999999), 0u);
  EXPECT_EQ(PacingWaitMs(30000, 0), 3u);                     // whole milliseconds stay whole
  EXPECT_EQ(PacingWaitMs(666667, 10000), 65u);
  EXPECT_EQ(PacingWaitMs(INT64_C(1) << 60, 0), 0xFFFFFFFEu);  // no overflow into a short wait
}

TEST(PacingClockRule, ExtrapolatesWithTheCounterAndSynchronisesOnceAMinute) {
  PacingClock clock;
  const int64_t f = 10000000;  // counter ticks per second, as on Wine
  int reads = 0;
  REFERENCE_TIME clockTime = 5000000000;
  auto readClock = [&] {
    ++reads;
    return clockTime;
  };
  EXPECT_EQ(clock.Read(1000, f, readClock), 5000000000);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(clock.Read(1000 + f / 2, f, readClock), 5005000000);
  EXPECT_EQ(clock.Read(1000 + 60 * f, f, readClock), 5600000000);  // exactly 60 s: no sync
  EXPECT_EQ(reads, 1);
  clockTime = 5700000000;  // the clock ran faster than the counter
  EXPECT_EQ(clock.Read(1001 + 60 * f, f, readClock), 5700000000);
  EXPECT_EQ(reads, 2);
  // Another counter rate: 3 ticks = 1 s; truncated.
  PacingClock slow;
  EXPECT_EQ(slow.Read(0, 3, [] { return REFERENCE_TIME{0}; }), 0);
  EXPECT_EQ(slow.Read(1, 3, [] { return REFERENCE_TIME{0}; }), 3333333);
  EXPECT_EQ(slow.Read(4, 3, [] { return REFERENCE_TIME{0}; }), 13333333);
}

TEST(PacingClockRule, NeverGoesBack) {
  PacingClock clock;
  REFERENCE_TIME clockTime = 1000000000;
  auto readClock = [&] { return clockTime; };
  const int64_t f = 10000000;
  EXPECT_EQ(clock.Read(0, f, readClock), 1000000000);
  EXPECT_EQ(clock.Read(61 * f, f, readClock), 1000000000);  // resync: the clock stood still
  clockTime = 900000000;                                      // and now goes back
  EXPECT_EQ(clock.Read(122 * f, f, readClock), 1000000000);
  EXPECT_EQ(clock.Read(122 * f + f, f, readClock), 1000000000);
  EXPECT_EQ(clock.Read(122 * f + 2 * f, f, readClock), 1000000000);
  EXPECT_EQ(clock.Read(122 * f + 20 * f, f, readClock), 1100000000);
}

}  // namespace
}  // namespace vcam
