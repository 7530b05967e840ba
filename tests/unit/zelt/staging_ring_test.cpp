// The order in which a hook's staging copies are written, read and given back.

#include <gtest/gtest.h>

#include "staging_ring.h"

namespace {

using zelt::StagingRing;

TEST(StagingRing, CopiesAreReadOldestFirstOneAtATimeAndFreedOnlyWhenGivenBack) {
  StagingRing ring(3);
  EXPECT_EQ(ring.OldestWritten(), -1);
  EXPECT_EQ(ring.ReadingSlot(), -1);

  const int first = ring.FreeSlot();
  ring.Written(first);
  const int second = ring.FreeSlot();
  ASSERT_NE(second, first);
  ring.Written(second);
  EXPECT_EQ(ring.OldestWritten(), first);

  ring.Reading(first);
  EXPECT_EQ(ring.ReadingSlot(), first);
  EXPECT_EQ(ring.OldestWritten(), second);
  const int third = ring.FreeSlot();
  ring.Written(third);
  EXPECT_EQ(ring.FreeSlot(), -1);  // all taken: the next frame goes uncopied

  ring.Release(first);
  EXPECT_EQ(ring.FreeSlot(), first);
  EXPECT_EQ(ring.OldestWritten(), second);
  ring.Written(first);  // now the newest
  ring.Reading(second);
  ring.Release(second);
  EXPECT_EQ(ring.OldestWritten(), third);
  ring.Reading(third);
  ring.Release(third);
  EXPECT_EQ(ring.OldestWritten(), first);
}

TEST(StagingRing, ClearFreesEverySlotAndBadSlotsChangeNothing) {
  StagingRing ring(2);
  ring.Written(0);
  ring.Written(1);
  ring.Reading(0);
  ring.Written(7);
  ring.Release(-1);
  ring.Reading(5);
  EXPECT_EQ(ring.ReadingSlot(), 0);
  EXPECT_EQ(ring.OldestWritten(), 1);
  EXPECT_EQ(ring.FreeSlot(), -1);
  ring.Clear();
  EXPECT_EQ(ring.ReadingSlot(), -1);
  EXPECT_EQ(ring.OldestWritten(), -1);
  EXPECT_EQ(ring.FreeSlot(), 0);
}

TEST(StagingRing, SlotCountIsKeptWithinOneToThree) {
  EXPECT_EQ(StagingRing(0).Slots(), 1);
  EXPECT_EQ(StagingRing(2).Slots(), 2);
  EXPECT_EQ(StagingRing(9).Slots(), StagingRing::kMaxSlots);
}

}  // namespace
