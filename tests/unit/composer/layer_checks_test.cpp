// The checks a layer's record passes before it enters the scene, as pure rules: hostile
// records of every kind (infinite, NaN, negative, huge, unterminated) are refused with a
// reason, and the records the studio sends pass.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "layer_checks.h"

using vexlo::CheckImageRecord;
using vexlo::CheckLayerId;
using vexlo::CheckRect;
using vexlo::CheckScreenRecord;
using vexlo::CheckTextRecord;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const LayerRect kGood = {0.1f, 0.2f, 0.3f, 0.4f};

struct RectCase {
  const char* name;
  LayerRect rect;
  bool passes;
};

const RectCase kRects[] = {
    {"ordinary", kGood, true},
    {"whole picture", {0.f, 0.f, 1.f, 1.f}, true},
    {"partly off the picture", {-0.5f, 0.9f, 1.f, 0.5f}, true},
    {"at the reach", {-4.f, 4.f, 4.f, 4.f}, true},
    {"infinite width", {0.f, 0.f, kInf, 0.5f}, false},
    {"infinite left", {-kInf, 0.f, 0.5f, 0.5f}, false},
    {"NaN top", {0.f, kNaN, 0.5f, 0.5f}, false},
    {"NaN height", {0.f, 0.f, 0.5f, kNaN}, false},
    {"zero width", {0.f, 0.f, 0.f, 0.5f}, false},
    {"negative height", {0.f, 0.f, 0.5f, -0.1f}, false},
    {"18 wide", {0.f, 0.f, 18.f, 0.01f}, false},
    {"31 tall", {0.f, 0.f, 0.01f, 31.f}, false},
    {"huge", {0.f, 0.f, 1e30f, 1e30f}, false},
    {"far left", {-5.f, 0.f, 0.5f, 0.5f}, false},
    {"far down", {0.f, 1e9f, 0.5f, 0.5f}, false},
};

TEST(LayerChecks, RectanglesMustBeFinitePositiveAndWithinReach) {
  for (const RectCase& c : kRects) {
    EXPECT_EQ(CheckRect(c.rect) == nullptr, c.passes) << c.name;
  }
}

TEST(LayerChecks, ScreenRecordsCheckSourceAndPlacement) {
  for (const RectCase& c : kRects) {
    ScreenLayerInfo record{};
    record.Source = c.rect;
    record.Placement = kGood;
    EXPECT_EQ(CheckScreenRecord(record) == nullptr, c.passes) << "source " << c.name;
    record.Source = kGood;
    record.Placement = c.rect;
    EXPECT_EQ(CheckScreenRecord(record) == nullptr, c.passes) << "placement " << c.name;
  }
}

TEST(LayerChecks, ImageRecordsNeedAPlacementAndAPathEndedWithinItsField) {
  ImageLayerInfo record{};
  std::wcscpy(record.Path, L"C:\\pictures\\logo.bmp");
  record.Placement = kGood;
  EXPECT_EQ(CheckImageRecord(record), nullptr);
  for (const RectCase& c : kRects) {
    record.Placement = c.rect;
    EXPECT_EQ(CheckImageRecord(record) == nullptr, c.passes) << c.name;
  }
  record.Placement = kGood;
  // 259 characters and the zero fill the field: still a path.
  std::wmemset(record.Path, L'a', kMaxPathChars - 1);
  record.Path[kMaxPathChars - 1] = L'\0';
  EXPECT_EQ(CheckImageRecord(record), nullptr);
  // No zero anywhere in the field.
  record.Path[kMaxPathChars - 1] = L'a';
  EXPECT_NE(CheckImageRecord(record), nullptr);
}

TEST(LayerChecks, TextRecordsNeedAFontSizeInRangeAndAFaceNameEndedWithinItsField) {
  TextLayerInfo good{};
  std::wcscpy(good.Text, L"Vexlo");
  good.Length = 5;
  std::wcscpy(good.FaceName, L"Arial");
  good.FontSize = 30;
  good.Placement = kGood;
  EXPECT_EQ(CheckTextRecord(good), nullptr);

  struct SizeCase {
    int32_t size;
    bool passes;
  };
  for (const SizeCase c : {SizeCase{1, true}, SizeCase{70, true}, SizeCase{vexlo::kMaxFontSize, true},
                           SizeCase{0, false}, SizeCase{-30, false},
                           SizeCase{vexlo::kMaxFontSize + 1, false},
                           SizeCase{std::numeric_limits<int32_t>::max(), false},
                           SizeCase{std::numeric_limits<int32_t>::min(), false}}) {
    TextLayerInfo record = good;
    record.FontSize = c.size;
    EXPECT_EQ(CheckTextRecord(record) == nullptr, c.passes) << "font size " << c.size;
  }
  for (const RectCase& c : kRects) {
    TextLayerInfo record = good;
    record.Placement = c.rect;
    EXPECT_EQ(CheckTextRecord(record) == nullptr, c.passes) << c.name;
  }
  TextLayerInfo unterminated = good;
  std::wmemset(unterminated.FaceName, L'A', 40);
  EXPECT_NE(CheckTextRecord(unterminated), nullptr);
  // The text and its length are clamped where they are read: a full field and a wild
  // length are no reason to refuse.
  TextLayerInfo wild = good;
  std::wmemset(wild.Text, L'x', 128);
  wild.Length = -5;
  EXPECT_EQ(CheckTextRecord(wild), nullptr);
  wild.Length = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(CheckTextRecord(wild), nullptr);
}

TEST(LayerChecks, ProfileIdsFromZeroToTheLargestId) {
  EXPECT_EQ(CheckLayerId(0), nullptr);
  EXPECT_EQ(CheckLayerId(63), nullptr);
  EXPECT_EQ(CheckLayerId(vexlo::kMaxLayerId), nullptr);
  EXPECT_NE(CheckLayerId(-1), nullptr);
  EXPECT_NE(CheckLayerId(vexlo::kMaxLayerId + 1), nullptr);
  EXPECT_NE(CheckLayerId(std::numeric_limits<int32_t>::max()), nullptr);
  EXPECT_NE(CheckLayerId(std::numeric_limits<int32_t>::min()), nullptr);
}

}  // namespace
