#include "region_rules.h"

#include <algorithm>
#include <cstdint>

namespace vexlo::region {

namespace {

// The picture the encoder captures: the layer's shape is kept in its 16:9.
constexpr int64_t kPictureWide = 16;
constexpr int64_t kPictureHigh = 9;

constexpr SIZE kReferenceScreen = {1920, 1080};

float Fraction(LONG part, LONG whole) { return float(part) / float(whole); }

}  // namespace

RECT OrderRegion(POINT start, POINT end) {
  return {std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
          std::max(start.y, end.y)};
}

void RegionDrag::Press(POINT at) {
  started_ = true;
  start_ = end_ = at;
}

void RegionDrag::Move(POINT at, bool buttonDown) {
  if (!buttonDown) {
    started_ = false;
    return;
  }
  if (!started_) Press(at);
  end_ = at;
}

std::optional<RECT> RegionDrag::Release(POINT at) {
  if (!started_) return std::nullopt;
  end_ = at;
  started_ = false;
  return OrderRegion(start_, end_);
}

bool IsEmptyRegion(const RECT& region) {
  return region.right <= region.left || region.bottom <= region.top;
}

ScreenLayerInfo ScreenLayerFromRegion(const RECT& region, SIZE screen) {
  ScreenLayerInfo record{};
  if (IsEmptyRegion(region) || screen.cx <= 0 || screen.cy <= 0) return record;
  const LONG width = region.right - region.left;
  const LONG height = region.bottom - region.top;
  record.Source = {Fraction(region.left, screen.cx), Fraction(region.top, screen.cy),
                   Fraction(width, screen.cx), Fraction(height, screen.cy)};
  record.Placement = {0.f, 0.f, record.Source.Width, record.Source.Height};

  // On the picture the layer is (width / SW x 16) : (height / SH x 9); the region is
  // width : height. The two agree exactly when SW : SH is 16 : 9, so the screen's shape
  // alone says which side is too long. The shrunk side follows from the other one in
  // integers, so the same screen gives the same record in every build.
  const int64_t screenWide = int64_t(screen.cx) * kPictureHigh;
  const int64_t screenHigh = int64_t(screen.cy) * kPictureWide;
  if (screenHigh > screenWide) {
    // Narrower than 16:9: width = height / SH x 9/16 x width / height = 9 width / 16 SH.
    record.Placement.Width =
        float(double(int64_t(width) * kPictureHigh) / double(int64_t(screen.cy) * kPictureWide));
  } else if (screenHigh < screenWide) {
    // Wider than 16:9: height = 16 height / 9 SW.
    record.Placement.Height =
        float(double(int64_t(height) * kPictureWide) / double(int64_t(screen.cx) * kPictureHigh));
  }
  record.Scaled = screen.cx == kReferenceScreen.cx && screen.cy == kReferenceScreen.cy ? 0 : 1;
  return record;
}

}  // namespace vexlo::region
