// Where a camera layer shows when it is added: the camera block's placement when it shows
// something, else the default corner.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "camera_graph.h"

namespace vexlo::devices {
namespace {

bool Same(const LayerRect& a, const LayerRect& b) { return std::memcmp(&a, &b, sizeof(LayerRect)) == 0; }

TEST(CameraPlacementRules, APlacementThatShowsSomethingIsKeptAndAnyOtherGetsTheDefault) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    LayerRect placement;
    bool kept;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 0.0f, 0.0f}, false},          // a new block
      {{0.0f, 0.0f, 1.0f, 1.0f}, true},           // the whole picture
      {{0.5f, 0.25f, 0.375f, 0.125f}, true},
      {{0.1f, 0.1f, 0.0f, 0.2f}, false},          // no width
      {{0.1f, 0.1f, 0.2f, 0.0f}, false},          // no height
      {{0.1f, 0.1f, -0.2f, 0.2f}, false},
      {{0.1f, 0.1f, 1.5f, 0.2f}, false},          // wider than the picture
      {{0.1f, 0.1f, 0.2f, 1.01f}, false},
      {{-0.1f, -0.1f, 0.2f, 0.2f}, true},         // partly outside still shows
      {{0.9f, 0.9f, 0.2f, 0.2f}, true},
      {{1.0f, 0.5f, 0.2f, 0.2f}, false},          // right of the picture
      {{0.5f, 1.0f, 0.2f, 0.2f}, false},          // below it
      {{-0.2f, 0.5f, 0.2f, 0.2f}, false},         // left of it
      {{0.5f, -0.3f, 0.2f, 0.2f}, false},         // above it
      {{kNaN, 0.1f, 0.2f, 0.2f}, false},
      {{0.1f, kInfinity, 0.2f, 0.2f}, false},
      {{0.1f, 0.1f, kNaN, 0.2f}, false},
      {{0.1f, 0.1f, 0.2f, -kInfinity}, false},
  };
  for (const Case& c : cases) {
    const LayerRect result = VisibleCameraPlacement(c.placement);
    EXPECT_TRUE(Same(result, c.kept ? c.placement : kDefaultCameraPlacement))
        << c.placement.Left << ", " << c.placement.Top << ", " << c.placement.Width << ", " << c.placement.Height;
  }
}

TEST(CameraPlacementRules, TheDefaultLiesInsideThePictureAndIsKeptItself) {
  const LayerRect d = kDefaultCameraPlacement;
  EXPECT_GT(d.Width, 0.0f);
  EXPECT_GT(d.Height, 0.0f);
  EXPECT_GE(d.Left, 0.0f);
  EXPECT_GE(d.Top, 0.0f);
  EXPECT_LE(d.Left + d.Width, 1.0f);
  EXPECT_LE(d.Top + d.Height, 1.0f);
  EXPECT_TRUE(Same(VisibleCameraPlacement(d), d));
}

}  // namespace
}  // namespace vexlo::devices
