// Region selection rules called directly: ordering a dragged rectangle, the mouse's drag
// states, and the screen layer record built from a region on screens of several shapes.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "region_rules.h"

namespace vexlo::region {
namespace {

void ExpectRect(const RECT& seen, const RECT& expected) {
  EXPECT_EQ(seen.left, expected.left);
  EXPECT_EQ(seen.top, expected.top);
  EXPECT_EQ(seen.right, expected.right);
  EXPECT_EQ(seen.bottom, expected.bottom);
}

TEST(RegionOrder, EveryDragDirectionGivesTheSameRectangle) {
  const RECT expected{100, 200, 400, 350};
  const POINT corners[4][2] = {{{100, 200}, {400, 350}},
                               {{400, 350}, {100, 200}},
                               {{400, 200}, {100, 350}},
                               {{100, 350}, {400, 200}}};
  for (const auto& c : corners) ExpectRect(OrderRegion(c[0], c[1]), expected);
}

TEST(RegionOrder, OnlyRectanglesWithAreaAreARegion) {
  struct Case {
    RECT rect;
    bool empty;
  };
  const Case cases[] = {{{0, 0, 0, 0}, true},       {{5, 5, 5, 5}, true},
                        {{5, 5, 90, 5}, true},      {{5, 5, 5, 90}, true},
                        {{5, 5, 6, 6}, false},      {{0, 0, 1920, 1080}, false},
                        {{10, 10, 5, 20}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsEmptyRegion(c.rect), c.empty)
        << c.rect.left << "," << c.rect.top << " " << c.rect.right << "," << c.rect.bottom;
  }
}

// One mouse event of a sequence.
struct Event {
  enum Kind { Press, MoveDown, MoveUp, Release } kind;
  POINT at;
};

TEST(RegionDrag, SequencesOfMouseEvents) {
  struct Case {
    const char* what;
    std::vector<Event> events;  // the last one is a release
    std::optional<RECT> region;
  };
  const Case cases[] = {
      {"press, drag, release",
       {{Event::Press, {10, 20}}, {Event::MoveDown, {50, 60}}, {Event::Release, {80, 90}}},
       RECT{10, 20, 80, 90}},
      {"drag up and left",
       {{Event::Press, {300, 300}}, {Event::MoveDown, {200, 250}}, {Event::Release, {100, 50}}},
       RECT{100, 50, 300, 300}},
      {"plain click", {{Event::Press, {70, 70}}, {Event::Release, {70, 70}}}, RECT{70, 70, 70, 70}},
      {"release without a press", {{Event::MoveUp, {5, 5}}, {Event::Release, {40, 40}}},
       std::nullopt},
      {"button held before the dialog: the first move starts",
       {{Event::MoveDown, {30, 40}}, {Event::MoveDown, {60, 80}}, {Event::Release, {90, 100}}},
       RECT{30, 40, 90, 100}},
      {"a move without the button ends the drag",
       {{Event::Press, {30, 40}}, {Event::MoveUp, {60, 80}}, {Event::Release, {90, 100}}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegionDrag drag;
    std::optional<RECT> region;
    for (const Event& e : c.events) {
      switch (e.kind) {
        case Event::Press: drag.Press(e.at); break;
        case Event::MoveDown: drag.Move(e.at, true); break;
        case Event::MoveUp: drag.Move(e.at, false); break;
        case Event::Release: region = drag.Release(e.at); break;
      }
    }
    ASSERT_EQ(region.has_value(), c.region.has_value());
    if (region) ExpectRect(*region, *c.region);
    EXPECT_FALSE(drag.Started());
  }
}

TEST(RegionDrag, ShownRectangleFollowsTheDragAndResetForgetsIt) {
  RegionDrag drag;
  drag.Press({400, 300});
  EXPECT_TRUE(IsEmptyRegion(drag.Shown()));
  drag.Move({100, 500}, true);
  ExpectRect(drag.Shown(), {100, 300, 400, 500});
  EXPECT_TRUE(drag.Started());
  drag.Reset();
  EXPECT_FALSE(drag.Started());
  EXPECT_TRUE(IsEmptyRegion(drag.Shown()));
  EXPECT_FALSE(drag.Release({10, 10}).has_value());
}

TEST(ScreenLayerFromRegion, KeepsTheRegionsShapeOnEveryScreen) {
  struct Case {
    SIZE screen;
    RECT region;
    LayerRect source;
    float width, height;
    uint8_t scaled;
  };
  const Case cases[] = {
      // 16:9 at the reference size: the fractions as they are, copied pixel for pixel.
      {{1920, 1080}, {480, 270, 1440, 810}, {0.25f, 0.25f, 0.5f, 0.5f}, 0.5f, 0.5f, 0},
      // Wider than 16:9: the height shrinks to the region's shape.
      {{2560, 1080}, {0, 0, 960, 540}, {0.f, 0.f, 0.375f, 0.5f}, 0.375f, 0.375f, 1},
      // 16:9, larger than the reference: the shape already holds, but scaled.
      {{2560, 1440}, {0, 0, 960, 540}, {0.f, 0.f, 0.375f, 0.375f}, 0.375f, 0.375f, 1},
      // Narrower than 16:9 (5:4): the width shrinks.
      {{1280, 1024}, {320, 400, 1280, 940}, {0.25f, 0.390625f, 0.75f, 0.52734375f}, 0.52734375f,
       0.52734375f, 1},
      // 16:9, smaller than the reference.
      {{1280, 720}, {640, 360, 1280, 720}, {0.5f, 0.5f, 0.5f, 0.5f}, 0.5f, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.cx << " x " << c.screen.cy);
    const ScreenLayerInfo record = ScreenLayerFromRegion(c.region, c.screen);
    EXPECT_EQ(record.Id, 0);
    EXPECT_FLOAT_EQ(record.Source.Left, c.source.Left);
    EXPECT_FLOAT_EQ(record.Source.Top, c.source.Top);
    EXPECT_FLOAT_EQ(record.Source.Width, c.source.Width);
    EXPECT_FLOAT_EQ(record.Source.Height, c.source.Height);
    EXPECT_EQ(record.Placement.Left, 0.f);
    EXPECT_EQ(record.Placement.Top, 0.f);
    EXPECT_FLOAT_EQ(record.Placement.Width, c.width);
    EXPECT_FLOAT_EQ(record.Placement.Height, c.height);
    EXPECT_EQ(record.Scaled, c.scaled);
    // On the 16:9 picture the layer has the region's shape.
    const double regionShape =
        double(c.region.right - c.region.left) / (c.region.bottom - c.region.top);
    EXPECT_NEAR(record.Placement.Width * 16.0 / (record.Placement.Height * 9.0), regionShape,
                1e-5);
    // Everything the filter owns is zero.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (size_t i = offsetof(ScreenLayerInfo, FilterWork); i < offsetof(ScreenLayerInfo, Scaled);
         ++i)
      EXPECT_EQ(bytes[i], 0) << "byte " << i;
    for (size_t i = offsetof(ScreenLayerInfo, Scaled) + 1; i < sizeof record; ++i)
      EXPECT_EQ(bytes[i], 0) << "byte " << i;
  }
}

TEST(ScreenLayerFromRegion, NoRecordForAnEmptyRegionOrScreen) {
  const ScreenLayerInfo zero{};
  for (const auto& [region, screen] :
       {std::pair{RECT{10, 10, 10, 50}, SIZE{1920, 1080}},
        std::pair{RECT{10, 10, 50, 50}, SIZE{0, 1080}},
        std::pair{RECT{10, 10, 50, 50}, SIZE{1920, -5}}}) {
    const ScreenLayerInfo record = ScreenLayerFromRegion(region, screen);
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);
  }
}

}  // namespace
}  // namespace vexlo::region
