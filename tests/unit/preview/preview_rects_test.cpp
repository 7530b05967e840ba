// The preview's rectangle rules as tables: making a rectangle from a placement, the corner
// hit test, which rectangle a press picks, following the pointer, the clamps, the fractions
// that go to the filter, and the list operations.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "preview_rects.h"

using namespace vexlo::preview;

namespace {

PreviewRect Rect(int left, int top, int right, int bottom, LayerKind kind = LayerKind::Image,
                 RectState state = RectState::Idle, int32_t id = 0) {
  PreviewRect r;
  r.Id = id;
  r.Kind = static_cast<int32_t>(kind);
  r.Left = left;
  r.Top = top;
  r.Right = right;
  r.Bottom = bottom;
  r.State = state;
  r.Aspect = AspectOf(r);
  return r;
}

struct Box {
  int left, top, right, bottom;
};
Box BoxOf(const PreviewRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
void ExpectBox(const PreviewRect& r, Box want, const char* what) {
  EXPECT_EQ(r.Left, want.left) << what;
  EXPECT_EQ(r.Top, want.top) << what;
  EXPECT_EQ(r.Right, want.right) << what;
  EXPECT_EQ(r.Bottom, want.bottom) << what;
}

std::vector<int32_t> Ids(const PreviewRectList& rects) {
  std::vector<int32_t> ids;
  for (const PreviewRect& r : rects) ids.push_back(r.Id);
  return ids;
}

}  // namespace

// --- Making a rectangle ------------------------------------------------------------------

TEST(PreviewRects, PlacementsBecomePreviewPixelsInSinglePrecision) {
  // 0.0074468082748353481f lies just below 7 / 940: its single-precision product is 7.0, its
  // exact product 6.99999...; the rectangle takes the single-precision one.
  const float justBelowSeven = 0.0074468082748353481f;
  ASSERT_LT(static_cast<double>(justBelowSeven) * 940.0, 7.0);
  struct Row {
    LayerRect placement;
    Box want;
  };
  const Row rows[] = {
      {{0.0f, 0.0f, 1.0f, 1.0f}, {0, 0, 940, 529}},
      {{0.5f, 0.5f, 0.5f, 0.5f}, {470, 264, 940, 528}},
      {{0.25f, 0.1f, 0.3f, 0.2f}, {235, 52, 517, 157}},
      {{justBelowSeven, 0.0f, justBelowSeven, 0.0f}, {7, 0, 14, 0}},
      {{-0.01f, -0.01f, 0.02f, 0.02f}, {-9, -5, 9, 5}},  // toward zero, not down
  };
  for (const Row& row : rows) {
    const PreviewRect r = MakePreviewRect(row.placement, 4, LayerKind::Image, 1);
    ExpectBox(r, row.want, "placement");
    EXPECT_EQ(r.State, RectState::Idle);
    EXPECT_EQ(r.Id, 4);
  }
  EXPECT_DOUBLE_EQ(MakePreviewRect({0, 0, 1, 1}, 0, LayerKind::Text, 1).Aspect, 529.0 / 940.0);
}

TEST(PreviewRects, ARectangleWithoutWidthHasAspectZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    LayerRect placement;
    Box want;
  };
  const Row rows[] = {
      {{0.5f, 0.5f, 0.0f, 0.25f}, {470, 264, 470, 396}},   // zero width
      {{0.5f, 0.5f, -0.1f, 0.25f}, {470, 264, 376, 396}},  // negative width
      {{nan, nan, nan, nan}, {0, 0, 0, 0}},                // a damaged record
      {{inf, -inf, 1.0f, 1.0f}, {16777216, -16777216, 16777216, -16776687}},
  };
  for (const Row& row : rows) {
    const PreviewRect r = MakePreviewRect(row.placement, 0, LayerKind::Screen, 1);
    ExpectBox(r, row.want, "placement");
    EXPECT_EQ(r.Aspect, 0.0);
    EXPECT_FALSE(std::isnan(r.Aspect));
  }
}

TEST(PreviewRects, TruncationIsTowardZeroAndBounded) {
  struct Row {
    double value;
    int32_t want;
  };
  const Row rows[] = {{2.9, 2},         {-2.9, -2},          {0.0, 0},
                      {1e30, 16777216}, {-1e30, -16777216},  {std::nan(""), 0}};
  for (const Row& row : rows) EXPECT_EQ(TruncateToPixel(row.value), row.want) << row.value;
}

// --- Corner hit test and pick order ------------------------------------------------------

TEST(PreviewRects, CornerHitTest) {
  const PreviewRect r = Rect(100, 50, 300, 150);
  struct Row {
    int x, y;
    RectState want;
  };
  const Row rows[] = {
      {305, 50, RectState::Idle},  // right + 5: outside the reach
      {304, 50, RectState::TopRight},
      {296, 50, RectState::TopRight},
      {295, 50, RectState::Idle},  // right - 5, and far from the left edge
      {304, 54, RectState::TopRight},
      {304, 55, RectState::Idle},
      {304, 46, RectState::TopRight},
      {304, 45, RectState::Idle},
      {300, 150, RectState::BottomRight},
      {304, 154, RectState::BottomRight},
      {300, 155, RectState::Idle},
      {100, 50, RectState::TopLeft},
      {96, 50, RectState::TopLeft},
      {95, 50, RectState::Idle},
      {104, 54, RectState::TopLeft},
      {105, 50, RectState::Idle},  // left + 5
      {100, 150, RectState::BottomLeft},
      {96, 146, RectState::BottomLeft},
      {100, 145, RectState::Idle},
      {200, 100, RectState::Idle},  // inside, on no corner
  };
  for (const Row& row : rows) {
    EXPECT_EQ(HitCorner(r, row.x, row.y), row.want) << "(" << row.x << ", " << row.y << ")";
  }
  // In a rectangle smaller than the reach the right-hand corners win.
  const PreviewRect tiny = Rect(100, 50, 104, 54);
  EXPECT_EQ(HitCorner(tiny, 102, 52), RectState::TopRight);
  EXPECT_EQ(HitCorner(tiny, 102, 57), RectState::BottomRight);
  EXPECT_EQ(HitCorner(tiny, 98, 57), RectState::BottomLeft);
}

TEST(PreviewRects, PickTakesCornersFirstThenTheFrontmostContainingRectangle) {
  struct Row {
    int x, y;
    int32_t wantId;  // -1: nothing picked
    RectState wantState;
    bool wantSelect;
  };
  // id 0 at (100, 100)-(300, 200) below id 1 at (200, 150)-(400, 250).
  const Row rows[] = {
      {250, 175, 1, RectState::Moving, true},      // inside both: the front one
      {150, 120, 0, RectState::Moving, true},      // inside the back one only
      {300, 200, 0, RectState::BottomRight, false},// back one's corner, inside the front one
      {404, 150, 1, RectState::TopRight, false},   // (right + 4, top): a resize, no select
      {405, 150, -1, RectState::Idle, false},      // (right + 5, top): nothing
      {600, 400, -1, RectState::Idle, false},      // empty space
      {300, 175, 1, RectState::Moving, true},      // on the back one's edge, inside the front
  };
  for (const Row& row : rows) {
    PreviewRectList rects{Rect(200, 150, 400, 250, LayerKind::Text, RectState::Idle, 1),
                          Rect(100, 100, 300, 200, LayerKind::Image, RectState::Idle, 0)};
    const PickResult pick = PickPreviewRect(rects, row.x, row.y);
    const std::string at = "(" + std::to_string(row.x) + ", " + std::to_string(row.y) + ")";
    if (row.wantId < 0) {
      EXPECT_EQ(pick.rect, nullptr) << at;
      EXPECT_FALSE(pick.selectsLayer) << at;
      for (const PreviewRect& r : rects) EXPECT_EQ(r.State, RectState::Idle) << at;
      continue;
    }
    ASSERT_NE(pick.rect, nullptr) << at;
    EXPECT_EQ(pick.rect->Id, row.wantId) << at;
    EXPECT_EQ(pick.rect->State, row.wantState) << at;
    EXPECT_EQ(pick.selectsLayer, row.wantSelect) << at;
  }
}

TEST(PreviewRects, AHiddenLayerIsStillPicked) {
  PreviewRectList rects;
  AddPreviewRect(rects, {0.1f, 0.1f, 0.2f, 0.2f}, 0, LayerKind::Image, 0);
  const PickResult pick = PickPreviewRect(rects, 150, 80);
  ASSERT_NE(pick.rect, nullptr);
  EXPECT_EQ(pick.rect->Visible, 0);
  EXPECT_TRUE(pick.selectsLayer);
}

// --- Following the pointer ---------------------------------------------------------------

TEST(PreviewRects, FollowingThePointer) {
  struct Row {
    const char* what;
    PreviewRect rect;
    POINT last, pointer;
    Box want;
  };
  const Row rows[] = {
      {"move", Rect(100, 100, 300, 200, LayerKind::Image, RectState::Moving), {150, 150},
       {170, 140}, {120, 90, 320, 190}},
      {"whole picture moved one pixel left", Rect(0, 0, 940, 529, LayerKind::Image, RectState::Moving),
       {500, 300}, {499, 300}, {-1, 0, 939, 529}},
      {"200 x 100 by bottom-right 100 px right", Rect(100, 100, 300, 200, LayerKind::Image,
       RectState::BottomRight), {300, 200}, {400, 200}, {100, 100, 400, 250}},
      {"text layer the same way: pointer height", Rect(100, 100, 300, 200, LayerKind::Text,
       RectState::BottomRight), {300, 200}, {400, 230}, {100, 100, 400, 230}},
      {"top-left keeps the aspect from the bottom", Rect(100, 100, 300, 200, LayerKind::Screen,
       RectState::TopLeft), {100, 100}, {50, 0}, {50, 75, 300, 200}},
      {"top-right", Rect(100, 100, 300, 200, LayerKind::Image, RectState::TopRight), {300, 100},
       {400, 80}, {100, 50, 400, 200}},
      {"bottom-left", Rect(100, 100, 300, 200, LayerKind::Camera, RectState::BottomLeft),
       {100, 200}, {0, 300}, {0, 100, 300, 250}},
      {"bottom-right dragged past the left edge: one pixel wide, the height from the aspect "
       "at least one", Rect(100, 100, 300, 200, LayerKind::Image, RectState::BottomRight),
       {300, 200}, {80, 260}, {100, 100, 101, 101}},
      {"bottom-right dragged onto the left edge", Rect(100, 100, 300, 200, LayerKind::Image,
       RectState::BottomRight), {300, 200}, {100, 150}, {100, 100, 101, 101}},
      {"top-left dragged past the bottom-right", Rect(100, 100, 300, 200, LayerKind::Image,
       RectState::TopLeft), {100, 100}, {350, 250}, {299, 199, 300, 200}},
      {"top-right of a tall layer past the bottom-left", Rect(100, 100, 120, 300, LayerKind::Image,
       RectState::TopRight), {120, 100}, {50, 350}, {100, 290, 101, 300}},
      {"bottom-left of a text layer past the top-right", Rect(100, 100, 300, 200, LayerKind::Text,
       RectState::BottomLeft), {100, 200}, {400, 20}, {299, 100, 300, 101}},
      {"text layer's top-right above its bottom", Rect(100, 100, 300, 200, LayerKind::Text,
       RectState::TopRight), {300, 100}, {250, 200}, {100, 199, 250, 200}},
      {"zero width: aspect 0, the corner goes free", Rect(100, 100, 100, 200, LayerKind::Image,
       RectState::BottomRight), {100, 200}, {150, 260}, {100, 100, 150, 260}},
  };
  for (const Row& row : rows) {
    PreviewRect r = row.rect;
    POINT last = row.last;
    EXPECT_TRUE(FollowPointer(r, row.pointer, last)) << row.what;
    ExpectBox(r, row.want, row.what);
    if (row.rect.State == RectState::Moving) {
      EXPECT_EQ(last.x, row.pointer.x) << row.what;
      EXPECT_EQ(last.y, row.pointer.y) << row.what;
    }
    EXPECT_EQ(r.Aspect, row.rect.Aspect) << row.what << ": the aspect is never updated";
  }
}

TEST(PreviewRects, AFrozenRectangleDoesNotFollow) {
  PreviewRect r = Rect(100, 100, 300, 200, LayerKind::Image, RectState::Idle);
  POINT last{150, 150};
  EXPECT_FALSE(FollowPointer(r, {400, 400}, last));
  ExpectBox(r, {100, 100, 300, 200}, "frozen");
  EXPECT_EQ(last.x, 150);
}

TEST(PreviewRects, Clamps) {
  struct Row {
    const char* what;
    Box in, want;
  };
  const Row rows[] = {
      {"whole picture one pixel left: left rule then right rule", {-1, 0, 939, 529}, {0, 0, 940, 529}},
      {"width 100 at left 2 moved further left", {-1, 10, 99, 60}, {5, 10, 105, 60}},
      {"width 100 at left 2 moved one more pixel left", {1, 10, 101, 60}, {5, 10, 105, 60}},
      {"past the right edge", {900, 10, 950, 60}, {890, 10, 940, 60}},
      {"above the top", {10, -5, 110, 95}, {10, 0, 110, 100}},
      {"below the bottom", {10, 500, 110, 540}, {10, 489, 110, 529}},
      {"taller than the preview", {10, -1, 110, 529}, {10, -1, 110, 529}},
      {"inside", {5, 0, 940, 529}, {5, 0, 940, 529}},
  };
  for (const Row& row : rows) {
    PreviewRect r = Rect(row.in.left, row.in.top, row.in.right, row.in.bottom);
    ClampPreviewRect(r);
    ExpectBox(r, row.want, row.what);
  }
}

TEST(PreviewRects, WorkedDragsEndAsDescribed) {
  // A layer of placement 0, 0, 1, 1 moved one pixel to the left ends at left 0, right 940.
  PreviewRectList rects;
  PreviewRect& whole = AddPreviewRect(rects, {0, 0, 1, 1}, 0, LayerKind::Image, 1);
  ExpectBox(whole, {0, 0, 940, 529}, "made");
  whole.State = RectState::Moving;
  POINT last{400, 300};
  FollowPointer(whole, {399, 300}, last);
  ClampPreviewRect(whole);
  ExpectBox(whole, {0, 0, 940, 529}, "moved left");
  const LayerRect p = PlacementOf(whole);
  EXPECT_EQ(p.Left, 0.0f);
  EXPECT_EQ(p.Width, 1.0f);
  EXPECT_EQ(p.Height, 1.0f);
}

TEST(PreviewRects, FractionsInSinglePrecision) {
  struct Row {
    Box box;
    LayerRect want;
  };
  const Row rows[] = {
      {{0, 0, 940, 529}, {0.0f, 0.0f, 1.0f, 1.0f}},
      {{470, 0, 940, 264}, {0.5f, 0.0f, 0.5f, 264.0f / 529.0f}},
      {{5, 100, 105, 150}, {5.0f / 940.0f, 100.0f / 529.0f, 100.0f / 940.0f, 50.0f / 529.0f}},
  };
  for (const Row& row : rows) {
    const LayerRect p = PlacementOf(Rect(row.box.left, row.box.top, row.box.right, row.box.bottom));
    EXPECT_EQ(p.Left, row.want.Left);
    EXPECT_EQ(p.Top, row.want.Top);
    EXPECT_EQ(p.Width, row.want.Width);
    EXPECT_EQ(p.Height, row.want.Height);
  }
  // A placement made from a rectangle gives back the same rectangle.
  const PreviewRect r = Rect(123, 45, 456, 321);
  ExpectBox(MakePreviewRect(PlacementOf(r), 0, LayerKind::Image, 1), BoxOf(r), "round trip");
}

// --- List operations ---------------------------------------------------------------------

TEST(PreviewRects, AddPutsTheNewRectangleInFront) {
  PreviewRectList rects;
  for (int32_t id = 0; id < 3; ++id) AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, id, LayerKind::Image, 1);
  EXPECT_EQ(Ids(rects), (std::vector<int32_t>{2, 1, 0}));
}

TEST(PreviewRects, MoveRenumbersFromTheFront) {
  struct Row {
    const char* what;
    int32_t target, moved;
    bool toBottom;
    bool wantDone;
    std::vector<int32_t> wantOldIds;  // the old ids in their new order, front first
  };
  const Row rows[] = {
      {"0 directly above 2", 2, 0, false, true, {0, 2, 1}},
      {"2 to the bottom", 0, 2, true, true, {1, 0, 2}},
      {"1 above 2", 2, 1, false, true, {1, 2, 0}},
      {"onto itself", 1, 1, false, true, {2, 1, 0}},
      {"a moved id nobody has", 2, 7, false, false, {2, 1, 0}},
      {"a target id nobody has", 7, 1, false, false, {2, 1, 0}},
  };
  for (const Row& row : rows) {
    PreviewRectList rects;
    for (int32_t id = 0; id < 3; ++id) {
      // The old id lives on in the visible flag, so the new order can be read back.
      AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, id, LayerKind::Image, 100 + id);
    }
    EXPECT_EQ(MovePreviewRect(rects, row.target, row.moved, row.toBottom), row.wantDone) << row.what;
    std::vector<int32_t> oldIds;
    for (const PreviewRect& r : rects) oldIds.push_back(r.Visible - 100);
    EXPECT_EQ(oldIds, row.wantOldIds) << row.what;
    EXPECT_EQ(Ids(rects), (std::vector<int32_t>{2, 1, 0})) << row.what;
  }
}

TEST(PreviewRects, MoveRenumbersAListWithGaps) {
  PreviewRectList rects;
  AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, 0, LayerKind::Image, 1);
  AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, 5, LayerKind::Text, 1);
  AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, 9, LayerKind::Screen, 1);
  ASSERT_TRUE(MovePreviewRect(rects, 5, 0, false));
  EXPECT_EQ(Ids(rects), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(rects.front().Kind, static_cast<int32_t>(LayerKind::Screen));
  EXPECT_EQ(std::next(rects.begin())->Kind, static_cast<int32_t>(LayerKind::Image));
}

TEST(PreviewRects, RemoveTakesTheFirstOfThatIdAndKind) {
  PreviewRectList rects;
  AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, 0, LayerKind::Image, 1);
  AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, 1, LayerKind::Text, 1);
  EXPECT_FALSE(RemovePreviewRect(rects, 1, LayerKind::Image));
  EXPECT_EQ(rects.size(), 2u);
  EXPECT_TRUE(RemovePreviewRect(rects, 1, LayerKind::Text));
  EXPECT_EQ(Ids(rects), (std::vector<int32_t>{0}));
  EXPECT_FALSE(RemovePreviewRect(rects, 1, LayerKind::Text));
}

TEST(PreviewRects, SelectMarksTheLayerTopLeftAndEveryOtherIdle) {
  PreviewRectList rects;
  AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, 0, LayerKind::Image, 1).State = RectState::Moving;
  AddPreviewRect(rects, {0, 0, 0.5f, 0.5f}, 1, LayerKind::Text, 1);
  EXPECT_EQ(SelectPreviewRect(rects, LayerKind::Text, 1), 1);
  EXPECT_EQ(rects.front().State, RectState::TopLeft);
  EXPECT_EQ(rects.back().State, RectState::Idle);
  EXPECT_EQ(SelectPreviewRect(rects, LayerKind::Image, 1), 0);  // id 1 is not an image
  EXPECT_EQ(rects.front().State, RectState::Idle);
}
