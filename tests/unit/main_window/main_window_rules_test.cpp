// Table tests of the main window's rules, on the real control table and controls.

#include <gtest/gtest.h>

#include <windows.h>

#include "afx_layered.h"
#include "main_window_controls.h"
#include "main_window_rules.h"
#include "menus.h"

using namespace vexlo::mainwin;

namespace {

// ---------------------------------------------------------------- caption strip

struct StripCase {
  int x, y;  // from the client area's top-left corner
  bool drags;
};

TEST(CaptionStrip, OnlyTheTopStripLeftOfTheWindowButtonsDrags) {
  const RECT client{100, 50, 100 + kWindowWidth, 50 + kWindowHeight};
  const StripCase cases[] = {
      {10, 51, true},    {10, 52, false},  {0, 0, true},     {959, 0, true},   {960, 0, false},
      {965, 15, false},  {500, 30, true},  {-1, 10, false},  {10, -1, false},  {500, 700, false},
      {989, 51, false},  {959, 51, true},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(InCaptionStrip(client, POINT{client.left + c.x, client.top + c.y}), c.drags);
  }
}

// ---------------------------------------------------------------- mouse routing

// Takes every point of its rectangle, as the layer list does.
class ListStandIn : public CImageControl {
 public:
  ListStandIn() : CImageControl(kLayerList, nullptr, 132, 614, 218, 84) {}
  int HandleMouse(UINT, float x, float y) override { return Contains(x, y) ? 1 : 0; }
};

class Routing : public testing::Test {
 protected:
  CGdiplusSession gdiplus_;
  ListStandIn list_;
  MainWindowControls controls_{nullptr, &list_};
  CWindowlessHost order_;

  void SetUp() override {
    ASSERT_TRUE(gdiplus_.IsStarted());
    for (CImageControl* control : controls_.All()) order_.Add(control);
  }
  // The control that takes a move at (x, y), in the order the window offers it.
  int Taker(float x, float y) {
    const int index = order_.Offer(WM_MOUSEMOVE, x, y);
    order_.ResetAll();
    return index < 0 ? -1 : controls_.All()[static_cast<size_t>(index)]->GetControlId();
  }
};

TEST_F(Routing, EachPointReachesTheControlDrawnThereAndTheBackdropTakesNothing) {
  struct Case {
    float x, y;
    int taker;
  };
  const Case cases[] = {
      {40, 630, kAdd},            {126, 650, kAdd},          {40, 670, kRemove},
      {200, 650, kLayerList},     {132, 614, kLayerList},    {350, 698, kLayerList},
      {30, 615, -1},              {352, 700, -1},            {820, 620, kExport},
      {970, 15, kClose},          {970, 33, kMinimize},      {640, 640, kHdIndicator},
      {370, 620, kMicrophoneMute}, {370, 670, kStereoMixMute}, {420, 630, kMicrophoneVolume},
      {420, 676, kStereoMixVolume}, {45, 55, kFileMenu},     {230, 55, kHelp},
      {90, 55, kSettingMenu},     {160, 55, kChannel},       {26, 55, -1},
      {74, 60, -1},               {147, 55, -1},             {218, 55, -1},
      {271, 55, -1},              {500, 300, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(Taker(c.x, c.y), c.taker);
  }
}

TEST_F(Routing, TheBackdropAndTheSeparatorsAreCreatedInertAndStaySo) {
  for (int id : {kLayerBackdrop, kSeparator11, kSeparator12, kSeparator13, kSeparator17, kSeparator19}) {
    EXPECT_TRUE(controls_.Get(id)->IsDisabled()) << id;
  }
  controls_.ApplyInert({});
  for (int id : {kLayerBackdrop, kSeparator11, kSeparator19}) EXPECT_TRUE(controls_.Get(id)->IsDisabled()) << id;
  EXPECT_FALSE(controls_.Get(kAdd)->IsDisabled());
}

TEST_F(Routing, AnInertButtonLetsThePointThrough) {
  OpenPopups open;
  open.set(static_cast<size_t>(Popup::AddMenu));
  controls_.ApplyInert(InertButtons(open));
  EXPECT_EQ(Taker(40, 630), -1);         // Add is held by its own menu
  EXPECT_EQ(Taker(970, 15), -1);         // so is Close
  EXPECT_EQ(Taker(40, 670), kRemove);    // Remove is not
  controls_.ApplyInert(InertButtons({}));
  EXPECT_EQ(Taker(40, 630), kAdd);
}

// ---------------------------------------------------------------- buttons held by popups

ControlSet Ids(std::initializer_list<int> ids) {
  ControlSet set;
  for (int id : ids) set.set(static_cast<size_t>(id));
  return set;
}

OpenPopups Open(std::initializer_list<Popup> popups) {
  OpenPopups open;
  for (Popup popup : popups) open.set(static_cast<size_t>(popup));
  return open;
}

TEST(HeldButtons, EachPopupHoldsTheButtonsThatWouldOpenAnotherOne) {
  struct Case {
    std::initializer_list<Popup> open;
    ControlSet inert;
  };
  const Case cases[] = {
      {{}, {}},
      {{Popup::AddMenu}, Ids({kAdd, kFileMenu, kClose})},
      {{Popup::FileMenu}, Ids({kSettingMenu, kFileMenu, kAdd})},
      {{Popup::SettingMenu}, Ids({kSettingMenu, kFileMenu, kAdd})},
      {{Popup::LayerDialog}, Ids({kFileMenu, kAdd, kClose, kSettingMenu})},
      {{Popup::ChannelDialog}, Ids({kChannel, kFileMenu, kSettingMenu})},
      {{Popup::UnsavedPrompt}, Ids({kFileMenu, kAdd, kClose, kSettingMenu})},
      {{Popup::FileDialog}, Ids({kFileMenu, kAdd, kClose, kSettingMenu})},
      {{Popup::ChannelDialog, Popup::AddMenu}, Ids({kChannel, kFileMenu, kSettingMenu, kAdd, kClose})},
  };
  for (const Case& c : cases) {
    const OpenPopups open = Open(c.open);
    SCOPED_TRACE(open.to_string());
    EXPECT_EQ(InertButtons(open), c.inert);
  }
}

TEST(HeldButtons, AMenuClosingUnderItsDialogGivesBackNothingTheDialogHolds) {
  // The add menu opens the text layer dialog; the menu closes while the dialog still runs.
  OpenPopups open = Open({Popup::AddMenu, Popup::LayerDialog});
  open.reset(static_cast<size_t>(Popup::AddMenu));
  const ControlSet inert = InertButtons(open);
  for (int id : {kAdd, kFileMenu, kClose, kSettingMenu}) EXPECT_TRUE(inert.test(static_cast<size_t>(id))) << id;
  open.reset(static_cast<size_t>(Popup::LayerDialog));
  EXPECT_TRUE(InertButtons(open).none());
}

TEST(HeldButtons, NeverTheMinimizeExportOrAudioControls) {
  OpenPopups all;
  all.set();
  const ControlSet inert = InertButtons(all);
  for (int id : {kExport, kMinimize, kRemove, kMicrophoneMute, kStereoMixMute, kMicrophoneVolume, kHelp})
    EXPECT_FALSE(inert.test(static_cast<size_t>(id))) << id;
}

// ---------------------------------------------------------------- output sizes, layer list arrows

TEST(OutputSizes, ItemsMapToSizesAndTheHdIndicator) {
  struct Case {
    int item;
    std::optional<int> index;
    bool hd;
  };
  const Case cases[] = {{1029, std::nullopt, false}, {1030, 0, true}, {1031, 1, true},
                        {1032, 2, false},            {1033, 3, false}, {1034, std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(OutputSizeIndex(c.item), c.index);
    if (c.index) {
      EXPECT_EQ(OutputSizeButtons()[static_cast<size_t>(*c.index)].highDefinition, c.hd);
    }
  }
  EXPECT_STREQ(OutputSizeButtons()[0].tooltip, L"6Mbps+ upload bandwidth Required");
  EXPECT_STREQ(OutputSizeButtons()[3].tooltip, L"1Mbps+ upload bandwidth Required");
}

TEST(LayerListArrows, ScrollOnlyFromSixLayersOn) {
  for (size_t count : {0u, 1u, 5u}) EXPECT_FALSE(LayerListScrolls(count)) << count;
  for (size_t count : {6u, 20u}) EXPECT_TRUE(LayerListScrolls(count)) << count;
}

// ---------------------------------------------------------------- menus

TEST(AddLayerMenu, GrowsByOneRowPerDeviceKeepsCameraInsideAndCutsNamesToThirteen) {
  struct Case {
    size_t cameras;
    LONG height;
  };
  for (const Case& c : {Case{0, 100}, Case{1, 100}, Case{2, 126}, Case{3, 153}}) {
    EXPECT_EQ(vexlo::menus::AddLayerMenuSize(c.cameras).cx, 170);
    EXPECT_EQ(vexlo::menus::AddLayerMenuSize(c.cameras).cy, c.height) << c.cameras;
  }
  EXPECT_EQ(vexlo::menus::ShownCameraName(L"Vexlo Test Camera"), L"Vexlo Test Ca");
  EXPECT_EQ(vexlo::menus::ShownCameraName(L"Webcam"), L"Webcam");
  EXPECT_EQ(vexlo::menus::ShownCameraName(L"Exactly13Char"), L"Exactly13Char");
}

}  // namespace
