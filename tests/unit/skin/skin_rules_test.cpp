// The rules of the windowless controls, called directly; the owner is a real hidden window
// that counts the redraw requests and clicks the controls send it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "afx_layered.h"
#include "image_button.h"
#include "image_check_box.h"
#include "image_radio.h"
#include "image_slider.h"
#include "owner_window.h"

namespace {

CGdiplusSession g_gdiplus;

// Distinct image objects (no resource behind them: each draws nothing, which is all a rule
// test needs).
SkinImagePtr Image() { return LoadSkinImage(65000); }

std::unique_ptr<CImageButton> MakeButton(HWND owner, int id, float x, bool withToggle = false) {
  return std::make_unique<CImageButton>(L"", 0, Image(), Image(), Image(), id, owner, 12.0f,
                                        withToggle ? Image() : nullptr, x, 10.0f, 20.0f, 10.0f, x, 10.0f, 20.0f, 10.0f);
}

struct EdgeCase {
  float x, y;
  bool inside;
};

TEST(SkinHitTest, EveryEdgeCountsAsInside) {
  // Rectangle x 10, y 20, width 30, height 40: right edge 40, bottom edge 60.
  const EdgeCase cases[] = {
      {10, 20, true},   {40, 60, true},    {10, 60, true},   {40, 20, true},  {25, 40, true},
      {9.99f, 40, false}, {40.01f, 40, false}, {25, 19.99f, false}, {25, 60.01f, false}, {0, 0, false},
  };
  for (const EdgeCase& c : cases) {
    EXPECT_EQ(AfxPointInControl(10, 20, 30, 40, c.x, c.y), c.inside) << c.x << "," << c.y;
  }
}

// A control that takes the messages in its rectangle and records what it was offered.
class CRecordingControl : public CWindowlessControl {
 public:
  CRecordingControl(float left, float width, std::vector<int>* offered, int name)
      : m_left(left), m_width(width), m_offered(offered), m_name(name) {}
  int HandleMouse(UINT, float x, float y) override {
    m_offered->push_back(m_name);
    return AfxPointInControl(m_left, 0, m_width, 10, x, y) ? 1 : 0;
  }

 private:
  float m_left, m_width;
  std::vector<int>* m_offered;
  int m_name;
};

TEST(SkinHost, OffersInOrderAndStopsAtTheFirstTaker) {
  std::vector<int> offered;
  CRecordingControl first(0, 10, &offered, 1), second(5, 15, &offered, 2), third(30, 5, &offered, 3);
  CWindowlessHost host;
  host.Add(&first);
  host.Add(&second);
  host.Add(&third);
  host.Add(&first);  // a second add changes nothing
  struct {
    float x;
    int taker;
    std::vector<int> offered;
  } const cases[] = {
      {7, 0, {1}},           // both first and second contain 7: the earlier wins
      {15, 1, {1, 2}},
      {32, 2, {1, 2, 3}},
      {50, -1, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    offered.clear();
    EXPECT_EQ(host.Offer(WM_MOUSEMOVE, c.x, 5), c.taker) << c.x;
    EXPECT_EQ(offered, c.offered) << c.x;
  }
}

TEST(SkinButton, PressThenReleaseOutsideSendsNoClickAndOneRedraw) {
  CCountingOwner owner;
  auto button = MakeButton(owner, 4, 10);
  EXPECT_EQ(button->HandleMouse(WM_LBUTTONDOWN, 15, 15), 1);
  EXPECT_EQ(button->CurrentImage(), button->PressedImage());
  owner.Reset();
  EXPECT_EQ(button->HandleMouse(WM_MOUSEMOVE, 100, 100), 0);  // stays pressed outside
  EXPECT_EQ(button->HandleMouse(WM_LBUTTONUP, 100, 100), 1);
  EXPECT_EQ(owner.redraws, 1);
  EXPECT_TRUE(owner.clicks.empty());
  EXPECT_EQ(button->CurrentImage(), button->NormalImage());
}

TEST(SkinButton, PressAndReleaseInsideClicksOnce) {
  CCountingOwner owner;
  auto button = MakeButton(owner, 4, 10);
  button->HandleMouse(WM_MOUSEMOVE, 12, 12);
  EXPECT_EQ(button->CurrentImage(), button->HoverImage());
  button->HandleMouse(WM_LBUTTONDOWN, 12, 12);
  button->HandleMouse(WM_LBUTTONUP, 30, 20);  // the right and bottom edges are inside
  EXPECT_EQ(owner.clicks, std::vector<int>{4});
}

TEST(SkinButton, PressOutsideAndReleaseInsideDoesNotClick) {
  CCountingOwner owner;
  auto button = MakeButton(owner, 4, 10);
  EXPECT_EQ(button->HandleMouse(WM_LBUTTONDOWN, 100, 100), 0);
  EXPECT_EQ(button->HandleMouse(WM_LBUTTONUP, 12, 12), 1);
  EXPECT_TRUE(owner.clicks.empty());
}

TEST(SkinButton, ToggleFlipsOnEveryPressOnlyWithAToggleImage) {
  CCountingOwner owner;
  auto withMark = MakeButton(owner, 18, 10, true);
  auto without = MakeButton(owner, 19, 10, false);
  const int start = withMark->GetToggleState();
  for (int press = 1; press <= 3; ++press) {
    withMark->HandleMouse(WM_LBUTTONDOWN, 12, 12);
    withMark->HandleMouse(WM_LBUTTONUP, 12, 12);
    without->HandleMouse(WM_LBUTTONDOWN, 12, 12);
    without->HandleMouse(WM_LBUTTONUP, 12, 12);
    EXPECT_EQ(withMark->GetToggleState(), (start + press) % 2);
    EXPECT_EQ(without->GetToggleState(), start);
  }
}

TEST(SkinButton, MovingOntoALaterControlDropsTheEarlierHoverFirst) {
  CCountingOwner owner;
  auto left = MakeButton(owner, 1, 10);   // 10..30
  auto right = MakeButton(owner, 2, 31);  // 31..51
  CWindowlessHost host;
  host.Add(left.get());
  host.Add(right.get());
  EXPECT_EQ(host.Offer(WM_MOUSEMOVE, 20, 15), 0);
  EXPECT_EQ(left->CurrentImage(), left->HoverImage());
  // The earlier control takes the move that leaves it, dropping its hover look...
  EXPECT_EQ(host.Offer(WM_MOUSEMOVE, 40, 15), 0);
  EXPECT_EQ(left->CurrentImage(), left->NormalImage());
  EXPECT_EQ(right->CurrentImage(), right->NormalImage());
  // ...and the later one takes the hover look with the next move.
  EXPECT_EQ(host.Offer(WM_MOUSEMOVE, 41, 15), 1);
  EXPECT_EQ(right->CurrentImage(), right->HoverImage());
}

TEST(SkinCheckBox, AClickShowsTheUnchangedStateUntilSetCheck) {
  CCountingOwner owner;
  CImageCheckBox box(Image(), Image(), Image(), Image(), Image(), Image(), 7, owner, 0, 0, 36, 38);
  for (int state : {0, 1}) {
    ASSERT_EQ(box.GetCheck(), state);
    owner.Reset();
    EXPECT_EQ(box.HandleMouse(WM_LBUTTONDOWN, 10, 10), 1);
    EXPECT_EQ(box.CurrentImage(), box.Image(state, 2));
    EXPECT_EQ(box.HandleMouse(WM_LBUTTONUP, 10, 10), 1);
    EXPECT_EQ(owner.clicks, std::vector<int>{7});
    EXPECT_EQ(box.GetCheck(), state);
    EXPECT_EQ(box.CurrentImage(), box.Image(state, 0));
    box.SetCheck(1 - state);
    EXPECT_EQ(box.CurrentImage(), box.Image(1 - state, 0));
    EXPECT_EQ(owner.redraws, 3);  // press, release, SetCheck
  }
}

TEST(SkinCheckBox, DisabledIgnoresTheMouse) {
  CCountingOwner owner;
  CImageCheckBox box(Image(), Image(), Image(), Image(), Image(), Image(), 7, owner, 0, 0, 36, 38);
  box.SetDisabled(true);
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) EXPECT_EQ(box.HandleMouse(message, 10, 10), 0);
  EXPECT_EQ(owner.redraws, 0);
  EXPECT_TRUE(owner.clicks.empty());
}

TEST(SkinRadio, CheckingClearsItsGroupOnlyAndALeavingRadioLeavesTheRegistry) {
  CImageRadio a, b, c;
  auto d = std::make_unique<CImageRadio>();
  a.JoinGroup(1);
  b.JoinGroup(1);
  c.JoinGroup(2);
  d->JoinGroup(1);
  d->JoinGroup(2);  // a second join keeps the first group
  EXPECT_EQ(d->GetGroup(), 1);
  struct {
    CImageRadio* checked;
    int a, b, c, d;
  } const steps[] = {
      {&c, 0, 0, 1, 0},
      {&a, 1, 0, 1, 0},
      {&b, 0, 1, 1, 0},
      {d.get(), 0, 0, 1, 1},
  };
  for (const auto& step : steps) {
    step.checked->SetCheck(1);
    EXPECT_EQ(a.GetCheck(), step.a);
    EXPECT_EQ(b.GetCheck(), step.b);
    EXPECT_EQ(c.GetCheck(), step.c);
    EXPECT_EQ(d->GetCheck(), step.d);
  }
  const size_t before = CImageRadio::Registry().size();
  d.reset();
  EXPECT_EQ(CImageRadio::Registry().size(), before - 1);
  a.SetCheck(1);  // must not reach the destroyed radio
  EXPECT_EQ(b.GetCheck(), 0);
}

TEST(SkinSlider, ValueMappingClampsToTheTrack) {
  struct {
    float x, value;
  } const cases[] = {{300, 0}, {405, 0}, {430.5f, 0.25f}, {456, 0.5f}, {507, 1}, {508, 1}, {900, 1}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(SliderValueAt(c.x, 405, 102), c.value) << c.x;
  EXPECT_FLOAT_EQ(SliderValueAt(10, 0, 0), 0);  // an empty track never divides by zero
  EXPECT_FLOAT_EQ(SliderThumbLeft(405, 102, 0.5f, 9), 405 + 51 - 4);
}

TEST(SkinSlider, PressDragPastTheEndAndReleaseAnywhere) {
  CCountingOwner owner;
  CImageSlider slider(Image(), Image(), Image(), Image(), 14, owner, 405, 624, 102, 21);
  EXPECT_EQ(slider.HandleMouse(WM_LBUTTONDOWN, 405, 630), 1);
  EXPECT_FLOAT_EQ(slider.m_fValue, 0);
  EXPECT_EQ(owner.redraws, 1);
  EXPECT_TRUE(owner.clicks.empty());
  for (float x : {450.0f, 520.0f, 1500.0f}) EXPECT_EQ(slider.HandleMouse(WM_MOUSEMOVE, x, 900), 1);
  EXPECT_FLOAT_EQ(slider.m_fValue, 1);
  EXPECT_EQ(owner.clicks.size(), 3u);  // one per movement
  EXPECT_EQ(slider.HandleMouse(WM_LBUTTONUP, 1500, 900), 1);
  EXPECT_EQ(owner.clicks.size(), 4u);
  EXPECT_FALSE(slider.IsDragging());
  owner.Reset();
  EXPECT_EQ(slider.HandleMouse(WM_MOUSEMOVE, 420, 900), 0);  // outside and not dragging
  EXPECT_FLOAT_EQ(slider.m_fValue, 1);
  EXPECT_TRUE(owner.clicks.empty());
}

TEST(SkinSlider, ResetStateEndsADrag) {
  CCountingOwner owner;
  CImageSlider slider(Image(), Image(), Image(), Image(), 14, owner, 405, 624, 102, 21);
  slider.HandleMouse(WM_LBUTTONDOWN, 456, 630);
  EXPECT_EQ(slider.ResetState(), 0);
  EXPECT_FALSE(slider.IsDragging());
  owner.Reset();
  EXPECT_EQ(slider.HandleMouse(WM_MOUSEMOVE, 480, 630), 1);
  EXPECT_FLOAT_EQ(slider.m_fValue, 0.5f);
  EXPECT_TRUE(owner.clicks.empty());
}

TEST(SkinSlider, DisabledIgnoresTheMouse) {
  CCountingOwner owner;
  CImageSlider slider(Image(), Image(), Image(), Image(), 14, owner, 405, 624, 102, 21);
  slider.SetDisabled(true);
  EXPECT_EQ(slider.HandleMouse(WM_LBUTTONDOWN, 456, 630), 0);
  EXPECT_FALSE(slider.IsDragging());
  EXPECT_EQ(owner.redraws, 0);
}

TEST(SkinHost, AMoveWithTheButtonUpEndsALostDrag) {
  CCountingOwner owner;
  CImageSlider slider(Image(), Image(), Image(), Image(), 14, owner, 405, 624, 102, 21);
  CWindowlessHost host;
  host.Add(&slider);
  EXPECT_TRUE(host.RouteMessage(owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(456, 630)));
  EXPECT_EQ(host.CapturedIndex(), 0);
  EXPECT_EQ(::GetCapture(), owner.m_hWnd);
  EXPECT_TRUE(host.RouteMessage(owner, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(480, 630)));
  const float dragged = slider.m_fValue;
  owner.Reset();
  // The release went elsewhere: the next move comes with the button up.
  host.RouteMessage(owner, WM_MOUSEMOVE, 0, MAKELPARAM(420, 630));
  EXPECT_FALSE(slider.IsDragging());
  EXPECT_FLOAT_EQ(slider.m_fValue, dragged);  // the move itself changed nothing
  EXPECT_EQ(owner.clicks.size(), 1u);         // the drag's end, with the value it had
  EXPECT_EQ(host.CapturedIndex(), -1);
  EXPECT_NE(::GetCapture(), owner.m_hWnd);
}

TEST(SkinHost, TheControlHoldingAPressGetsTheReleaseBeforeEarlierControls) {
  CCountingOwner owner;
  auto button = MakeButton(owner, 4, 10);  // earlier in the order, 10..30 x 10..20
  CImageSlider slider(Image(), Image(), Image(), Image(), 14, owner, 100, 10, 100, 10);
  CWindowlessHost host;
  host.Add(button.get());
  host.Add(&slider);
  host.RouteMessage(owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 15));
  host.RouteMessage(owner, WM_LBUTTONUP, 0, MAKELPARAM(20, 15));  // released over the button
  EXPECT_FALSE(slider.IsDragging());
  EXPECT_FLOAT_EQ(slider.m_fValue, 0.5f);
  EXPECT_EQ(owner.clicks, std::vector<int>{14});
}

}  // namespace
