// The popup hold: what is open over the main window is counted per kind, the inert buttons
// follow the count, and a hold ends with its scope or earlier, once.

#include <gtest/gtest.h>

#include <vector>

#include "popup_hold.h"

using namespace vexlo::mainwin;

namespace {

struct Recorder {
  std::vector<ControlSet> applied;
  PopupHolds holds{[this](const ControlSet& inert) { applied.push_back(inert); }};
};

TEST(PopupHold, TheButtonsStayInertUntilTheLastHoldOfTheirKindEnds) {
  Recorder r;
  {
    PopupHold outer = r.holds.Hold(Popup::UnsavedPrompt);
    EXPECT_TRUE(outer);
    {
      PopupHold inner = r.holds.Hold(Popup::UnsavedPrompt);  // a prompt over a prompt
      EXPECT_TRUE(r.holds.IsOpen(Popup::UnsavedPrompt));
    }
    EXPECT_TRUE(r.holds.IsOpen(Popup::UnsavedPrompt)) << "the outer prompt still runs";
    EXPECT_EQ(r.holds.Inert(), ButtonsHeldBy(Popup::UnsavedPrompt));
  }
  EXPECT_FALSE(r.holds.IsOpen(Popup::UnsavedPrompt));
  ASSERT_EQ(r.applied.size(), 2u) << "applied when the kind opened and when it closed, not per hold";
  EXPECT_EQ(r.applied[0], ButtonsHeldBy(Popup::UnsavedPrompt));
  EXPECT_TRUE(r.applied[1].none());
}

TEST(PopupHold, OneAtATimeGivesAnEmptyHoldWhileItsKindIsOpen) {
  Recorder r;
  PopupHold first = r.holds.HoldIfClosed(Popup::ChannelDialog);
  ASSERT_TRUE(first);
  PopupHold second = r.holds.HoldIfClosed(Popup::ChannelDialog);
  EXPECT_FALSE(second);
  second = PopupHold();  // ending an empty hold ends nothing
  EXPECT_TRUE(r.holds.IsOpen(Popup::ChannelDialog));
  first.Release();
  EXPECT_FALSE(r.holds.IsOpen(Popup::ChannelDialog));
  EXPECT_TRUE(r.holds.HoldIfClosed(Popup::ChannelDialog)) << "free again once the first ended";
}

TEST(PopupHold, AnEarlyReleaseEndsOnceAndAMovedHoldEndsWithItsNewOwner) {
  Recorder r;
  PopupHold menu = r.holds.Hold(Popup::FileMenu);
  PopupHold dialog = r.holds.Hold(Popup::FileDialog);
  // The menu closes while the dialog it opened still runs: the menu's buttons come back,
  // the dialog's stay held.
  menu.Release();
  menu.Release();
  EXPECT_EQ(r.holds.Inert(), ButtonsHeldBy(Popup::FileDialog));
  {
    PopupHold moved = std::move(dialog);
    EXPECT_FALSE(dialog);
    dialog = PopupHold();
    EXPECT_TRUE(r.holds.IsOpen(Popup::FileDialog)) << "the moved-from hold ended nothing";
  }
  EXPECT_TRUE(r.holds.Inert().none());
}

TEST(PopupHold, AHoldEndsWhenItsScopeIsLeftByAnException) {
  Recorder r;
  try {
    const PopupHold hold = r.holds.Hold(Popup::LayerDialog);
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(r.holds.IsOpen(Popup::LayerDialog));
  EXPECT_TRUE(r.holds.Inert().none());
}

}  // namespace
