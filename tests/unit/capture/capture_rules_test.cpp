// The capture sources' rules, called directly: screen copy geometry, the pixel-exact
// condition, the game-frame conversion on small hand-computed frames and on a full-size
// frame, camera frame checks, and the game-frame feeder's pictures.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "capture_rules.h"
#include "game_pattern.h"

namespace vcam {
namespace {

ScreenLayerInfo Record(LayerRect source, LayerRect placement) {
  ScreenLayerInfo record{};
  record.Source = source;
  record.Placement = placement;
  return record;
}

void ExpectPlan(const ScreenCopyPlan& plan, const ScreenCopyPlan& expected) {
  EXPECT_EQ(plan.source.x, expected.source.x);
  EXPECT_EQ(plan.source.y, expected.source.y);
  EXPECT_EQ(plan.captureSize.cx, expected.captureSize.cx);
  EXPECT_EQ(plan.captureSize.cy, expected.captureSize.cy);
  EXPECT_EQ(plan.target.x, expected.target.x);
  EXPECT_EQ(plan.target.y, expected.target.y);
  EXPECT_EQ(plan.targetSize.cx, expected.targetSize.cx);
  EXPECT_EQ(plan.targetSize.cy, expected.targetSize.cy);
}

TEST(ScreenCopyPlan, MapsFractionsOntoScreenAndPicture) {
  struct Case {
    LayerRect source, placement;
    int32_t w, h, sw, sh;
    ScreenCopyPlan expected;
  };
  const Case cases[] = {
      {{0.25f, 0.5f, 0.5f, 0.25f}, {0.1f, 0.2f, 0.3f, 0.4f}, 1280, 720, 1920, 1080,
       {{480, 540}, {960, 270}, {128, 144}, {384, 288}}},
      // Thirds truncate: 1280 / 3 = 426.67, 720 / 3 = 240.
      {{0.f, 0.f, 1.f, 1.f}, {1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3}, 1280, 720, 1920, 1080,
       {{0, 0}, {1920, 1080}, {426, 240}, {426, 240}}},
      {{0.5f, 0.5f, 0.5f, 0.5f}, {0.f, 0.f, 1.f, 1.f}, 640, 480, 1366, 768,
       {{683, 384}, {683, 384}, {0, 0}, {640, 480}}},
  };
  for (const Case& c : cases) {
    const ScreenCopyPlan plan = PlanScreenCopy(Record(c.source, c.placement), c.w, c.h, c.sw, c.sh);
    ExpectPlan(plan, c.expected);
  }
}

TEST(ScreenCopyPlan, CapturesOnlyThePartOfTheRegionOnTheScreen) {
  struct Case {
    LayerRect source, placement;
    ScreenCopyPlan expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Canvas 1280 x 720, screen 1920 x 1080.
  const Case cases[] = {
      // 18 screens wide: 34560 px of which 1920 are on the screen, drawn on 1280 x 1920 /
      // 34560 = 71.1 px of the canvas; 0.01f x 1080 = 10.8 px tall.
      {{0.f, 0.f, 18.f, 0.01f}, {0.f, 0.f, 1.f, 1.f}, {{0, 0}, {1920, 10}, {0, 0}, {71, 720}}},
      // 31 screens tall: 33480 px, 1080 of them drawn on 720 x 1080 / 33480 = 23.2 px.
      {{0.f, 0.f, 0.01f, 31.f}, {0.f, 0.f, 1.f, 1.f}, {{0, 0}, {19, 1080}, {0, 0}, {1280, 23}}},
      // Half a screen to the left of it: the right half of the placement shows the left half.
      {{-0.5f, 0.f, 1.f, 1.f}, {0.f, 0.f, 1.f, 1.f}, {{0, 0}, {960, 1080}, {640, 0}, {640, 720}}},
      // Wholly past the right edge: nothing is captured.
      {{2.f, 0.f, 1.f, 1.f}, {0.f, 0.f, 1.f, 1.f}, {{1920, 0}, {0, 1080}, {0, 0}, {0, 720}}},
      // Infinite and NaN fractions give at most the screen, never an overflowing product.
      {{0.f, 0.f, inf, 1.f}, {0.f, 0.f, 1.f, 1.f}, {{0, 0}, {1920, 1080}, {0, 0}, {0, 720}}},
      {{nan, 0.f, nan, 1.f}, {0.f, 0.f, 1.f, 1.f}, {{0, 0}, {0, 1080}, {0, 0}, {0, 720}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source.Left << ", " << c.source.Top << ", "
                                    << c.source.Width << " x " << c.source.Height);
    const ScreenCopyPlan plan = PlanScreenCopy(Record(c.source, c.placement), 1280, 720, 1920, 1080);
    ExpectPlan(plan, c.expected);
    EXPECT_LE(plan.captureSize.cx, 1920);
    EXPECT_LE(plan.captureSize.cy, 1080);
  }
}

TEST(ScreenCopyPlan, PixelExactCopiesAreClippedToTheCanvasAndTheCapture) {
  ScreenCopyPlan plan{{50, 60}, {100, 100}, {-10, 5}, {100, 100}};
  ScreenCopyPlan exact = ClipExactCopy(plan, 80, 80);
  EXPECT_EQ(exact.target.x, 0);
  EXPECT_EQ(exact.target.y, 5);
  EXPECT_EQ(exact.source.x, 60);
  EXPECT_EQ(exact.source.y, 60);
  EXPECT_EQ(exact.targetSize.cx, 80);
  EXPECT_EQ(exact.targetSize.cy, 75);
  EXPECT_EQ(exact.captureSize.cx, 80);
  EXPECT_EQ(exact.captureSize.cy, 75);

  // A target larger than its capture copies only what was captured.
  plan = {{0, 0}, {30, 20}, {10, 10}, {500, 500}};
  exact = ClipExactCopy(plan, 640, 360);
  EXPECT_EQ(exact.targetSize.cx, 30);
  EXPECT_EQ(exact.targetSize.cy, 20);

  // Wholly off the canvas: nothing.
  plan = {{0, 0}, {100, 100}, {700, 0}, {100, 100}};
  exact = ClipExactCopy(plan, 640, 360);
  EXPECT_EQ(exact.targetSize.cx, 0);
}

TEST(ScreenCopyPlan, PixelExactOnlyAtTheSizeOfAddingAndUnscaled) {
  struct Case {
    float width, height;
    uint8_t scaled;
    bool exact;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0, true},     {0.5015f, 0.4985f, 0, true}, {0.5025f, 0.5f, 0, false},
      {0.5f, 0.4975f, 0, false}, {0.5f, 0.5f, 1, false},      {0.7f, 0.7f, 1, false},
  };
  for (const Case& c : cases) {
    ScreenLayerInfo record = Record({}, {0.3f, 0.1f, c.width, c.height});
    record.AddedWidth = 0.5f;
    record.AddedHeight = 0.5f;
    record.Scaled = c.scaled;
    EXPECT_EQ(CopiesPixelExact(record), c.exact) << c.width << " x " << c.height;
  }
}

// Pixel for pixel only when the placement's block is the region's own size in screen
// pixels; a block of another size is stretched, never cropped or padded.
TEST(ScreenCopyPlan, ExactOnlyWhenTheBlockIsTheRegionsOwnSize) {
  struct Case {
    const char* what;
    LayerRect source, placement;
    int32_t w, h, sw, sh;
    uint8_t scaled;
    ScreenCopyKind kind;
  };
  const Case cases[] = {
      // A 960 x 540 region of a 1920 x 1080 screen at half the picture.
      {"1080p, half", {0.25f, 0.25f, 0.5f, 0.5f}, {0.f, 0.f, 0.5f, 0.5f}, 1920, 1080, 1920, 1080,
       0, ScreenCopyKind::Exact},
      {"720p, half", {0.25f, 0.25f, 0.5f, 0.5f}, {0.f, 0.f, 0.5f, 0.5f}, 1280, 720, 1920, 1080,
       0, ScreenCopyKind::Stretch},
      {"480p, half", {0.25f, 0.25f, 0.5f, 0.5f}, {0.f, 0.f, 0.5f, 0.5f}, 720, 480, 1920, 1080, 0,
       ScreenCopyKind::Stretch},
      // Moved only: still the region's size.
      {"1080p, moved", {0.25f, 0.25f, 0.5f, 0.5f}, {0.3f, 0.4f, 0.5f, 0.5f}, 1920, 1080, 1920,
       1080, 0, ScreenCopyKind::Exact},
      // 640 x 360 of the screen is 640 x 360 of a 720p picture: exact there, not at 1080p.
      {"720p, 640 x 360", {0.f, 0.f, 1.f / 3, 1.f / 3}, {0.f, 0.f, 0.5f, 0.5f}, 1280, 720, 1920,
       1080, 0, ScreenCopyKind::Exact},
      {"1080p, 640 x 360 at 960 x 540", {0.f, 0.f, 1.f / 3, 1.f / 3}, {0.f, 0.f, 0.5f, 0.5f},
       1920, 1080, 1920, 1080, 0, ScreenCopyKind::Stretch},
      // One side off by a pixel is enough to stretch.
      {"1080p, one row short", {0.f, 0.f, 0.5f, 0.5f}, {0.f, 0.f, 0.5f, 539.f / 1080}, 1920, 1080,
       1920, 1080, 0, ScreenCopyKind::Stretch},
      // The scaled flag stretches even where the sizes agree.
      {"1080p, scaled", {0.25f, 0.25f, 0.5f, 0.5f}, {0.f, 0.f, 0.5f, 0.5f}, 1920, 1080, 1920,
       1080, 1, ScreenCopyKind::Stretch},
      // A larger screen: a 960 x 540 region of 2560 x 1440 is 0.375 of it; at 1080p that is
      // 720 x 405, not 960 x 540.
      {"1440 screen, 1080p", {0.f, 0.f, 0.375f, 0.375f}, {0.f, 0.f, 0.375f, 0.375f}, 1920, 1080,
       2560, 1440, 0, ScreenCopyKind::Stretch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenLayerInfo record = Record(c.source, c.placement);
    record.AddedWidth = c.placement.Width;
    record.AddedHeight = c.placement.Height;
    record.Scaled = c.scaled;
    EXPECT_EQ(ChooseScreenCopy(record, c.w, c.h, c.sw, c.sh), c.kind);
    EXPECT_EQ(RegionFitsPlacement(record, c.w, c.h, c.sw, c.sh),
              c.kind == ScreenCopyKind::Exact || c.scaled != 0);
  }
  // Resized since adding: stretched even where the new size happens to fit.
  ScreenLayerInfo resized = Record({0.f, 0.f, 0.5f, 0.5f}, {0.f, 0.f, 0.5f, 0.5f});
  resized.AddedWidth = 0.25f;
  resized.AddedHeight = 0.25f;
  EXPECT_TRUE(RegionFitsPlacement(resized, 1920, 1080, 1920, 1080));
  EXPECT_EQ(ChooseScreenCopy(resized, 1920, 1080, 1920, 1080), ScreenCopyKind::Stretch);
}

TEST(ScreenCopyPlan, GamePictureOnlyWhileFramesArriveAndNoDesktopIsAskedFor) {
  EXPECT_FALSE(ShowsGamePicture(0, 0));
  EXPECT_TRUE(ShowsGamePicture(1, 0));
  EXPECT_TRUE(ShowsGamePicture(-7, 0));
  EXPECT_FALSE(ShowsGamePicture(1, 1));
  EXPECT_FALSE(ShowsGamePicture(0, 1));
}

TEST(GameFrameConversion, DibRowsArePaddedToFourBytes) {
  EXPECT_EQ(DibRowBytes(1), 4u);
  EXPECT_EQ(DibRowBytes(2), 8u);
  EXPECT_EQ(DibRowBytes(4), 12u);
  EXPECT_EQ(DibRowBytes(1280), 3840u);
  EXPECT_EQ(DibRowBytes(641), 1924u);
  EXPECT_EQ(DibRowBytes(0), 0u);
}

std::vector<uint8_t> Convert(const std::vector<uint8_t>& frame, int32_t width, int32_t height,
                             int32_t bpp, int32_t targetWidth, int32_t targetHeight) {
  std::vector<uint8_t> target(DibRowBytes(targetWidth) * targetHeight, 0xEE);
  GameFrameSource source{frame.data(), frame.size(), width, height, bpp};
  EXPECT_TRUE(ConvertGameFrame(source, target.data(), targetWidth, targetHeight));
  return target;
}

TEST(GameFrameConversion, HandComputedSmallFrames) {
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
    int32_t width, height, bpp, targetWidth, targetHeight;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      // 2 x 2 BGRA at 1 : 1. Memory row 0 is the picture's bottom row (source row 1); the
      // right column and the bottom row average with themselves.
      {"2x2 bgra",
       {10, 20, 30, 99, 50, 60, 70, 99,  //
        90, 100, 110, 99, 130, 140, 150, 99},
       2, 2, 4, 2, 2,
       {110, 120, 130, 130, 140, 150, 0, 0,  //
        70, 80, 90, 90, 100, 110, 0, 0}},
      // The sum is shifted, not rounded: (0 + 1 + 0 + 1) >> 2 = 0, (2 + 2) >> 2 = 1.
      {"2x1 to 1x1 truncates", {0, 0, 0, 1, 2, 3}, 2, 1, 3, 1, 1, {0, 1, 1, 0}},
      // One byte per pixel reads as grey. Source rows: 40 (top), 200 (bottom); stretched to
      // four rows: memory rows 0 and 1 take source row 1, rows 2 and 3 source row 0 and its
      // neighbour below.
      {"grey 1x2 to 1x4", {40, 200}, 1, 2, 1, 1, 4,
       {200, 200, 200, 0, 200, 200, 200, 0, 120, 120, 120, 0, 120, 120, 120, 0}},
      // Two bytes per pixel: the second byte stands for the missing third.
      {"two bytes", {7, 9}, 1, 1, 2, 1, 1, {7, 9, 9, 0}},
      // Shrinking 4 -> 2 columns takes columns 0 and 2 with their right neighbours.
      {"4x1 to 2x1", {0, 0, 0, 40, 0, 0, 80, 0, 0, 160, 0, 0}, 4, 1, 3, 2, 1,
       {20, 0, 0, 120, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.frame, c.width, c.height, c.bpp, c.targetWidth, c.targetHeight),
              c.expected)
        << c.what;
  }
}

TEST(GameFrameConversion, RefusesWhatItCannotConvertAndLeavesTheTarget) {
  const std::vector<uint8_t> frame(4 * 4 * 8, 0x55);
  struct Case {
    int32_t width, height, bpp;
    size_t bytes;
  };
  const Case cases[] = {
      {4, 4, 0, frame.size()}, {4, 4, 5, frame.size()}, {4, 4, 8, frame.size()},
      {0, 4, 4, frame.size()}, {4, -1, 4, frame.size()},
      {4, 4, 4, 4 * 4 * 4 - 1},  // the frame reaches past the readable bytes
      {4, 5, 4, frame.size() / 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> target(DibRowBytes(4) * 4, 0xEE);
    GameFrameSource source{frame.data(), c.bytes, c.width, c.height, c.bpp};
    EXPECT_FALSE(ConvertGameFrame(source, target.data(), 4, 4)) << c.width << "x" << c.height;
    EXPECT_EQ(target, std::vector<uint8_t>(DibRowBytes(4) * 4, 0xEE));
  }
  std::vector<uint8_t> target(16, 0);
  GameFrameSource source{frame.data(), frame.size(), 4, 4, 4};
  EXPECT_FALSE(ConvertGameFrame(source, target.data(), 0, 4));
  EXPECT_FALSE(ConvertGameFrame(source, nullptr, 4, 4));
}

// 1920 x 1080 BGRA into 1280 x 720: target column c averages source columns trunc(1.5 c) and
// the next one, target row r (from the bottom) source rows trunc(1.5 (719 - r)) and the
// next. A single bright source byte therefore shows in exactly one target pixel, at 255 >> 2.
TEST(GameFrameConversion, FullHdIntoSevenTwentyTakesEveryOneAndAHalfthPixel) {
  constexpr int32_t kW = 1920, kH = 1080, kTW = 1280, kTH = 720;
  std::vector<uint8_t> frame(size_t(kW) * kH * 4, 0);
  auto at = [&](int x, int y) { return frame.data() + (size_t(y) * kW + x) * 4; };
  at(3, 0)[0] = 255;        // blue: target column 2 (trunc(1.5 * 2) = 3), top row
  at(2, 0)[1] = 255;        // green: target column 1 (columns 1 and 2), top row
  at(1919, 1079)[2] = 255;  // red: last column (1918 and 1919), bottom row
  at(1500, 600)[3] = 255;   // a fourth byte is never read
  const std::vector<uint8_t> target = Convert(frame, kW, kH, 4, kTW, kTH);

  const size_t row = DibRowBytes(kTW);
  struct Hit {
    size_t offset;
    uint8_t value;
  };
  const Hit hits[] = {
      {row * (kTH - 1) + 2 * 3 + 0, 63},
      {row * (kTH - 1) + 1 * 3 + 1, 63},
      {row * 0 + 1279 * 3 + 2, 63},
  };
  std::vector<uint8_t> expected(target.size(), 0);
  for (const Hit& h : hits) expected[h.offset] = h.value;
  size_t differing = 0;
  for (size_t i = 0; i < target.size(); ++i) differing += target[i] != expected[i];
  EXPECT_EQ(differing, 0u);

  // A uniform picture stays uniform through the averaging.
  for (size_t i = 0; i < frame.size(); i += 4) {
    frame[i] = 12, frame[i + 1] = 34, frame[i + 2] = 56, frame[i + 3] = 0;
  }
  const std::vector<uint8_t> uniform = Convert(frame, kW, kH, 4, kTW, kTH);
  for (int r = 0; r < kTH; r += 7) {
    for (int c = 0; c < kTW; c += 5) {
      const uint8_t* p = uniform.data() + row * r + c * 3;
      ASSERT_EQ(p[0], 12);
      ASSERT_EQ(p[1], 34);
      ASSERT_EQ(p[2], 56);
    }
  }
}

BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits, DWORD compression = BI_RGB) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = compression;
  return h;
}

TEST(CameraFrame, BytesTheHeaderDescribes) {
  struct Case {
    BITMAPINFOHEADER header;
    uint64_t bytes;
  };
  const Case cases[] = {
      {Header(640, 480, 24), 921600},
      {Header(641, 1, 24), 1924},
      {Header(10, -4, 32), 160},  // top-down
      {Header(3, 2, 16), 16},
      {Header(1920, 1080, 32), 8294400},
      {Header(64, 48, 8), 0},  // would need a colour table
      {Header(64, 48, 32, BI_BITFIELDS), 0},
      {Header(64, 48, 24, 0x32595559u /* YUY2 */), 0},
      {Header(0, 48, 24), 0},
      {Header(-64, 48, 24), 0},
      {Header(64, 0, 24), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CameraFrameBytes(c.header), c.bytes)
        << c.header.biWidth << "x" << c.header.biHeight << "x" << c.header.biBitCount;
  }
}

TEST(CameraFrame, FitsOnlyWithinTheView) {
  EXPECT_TRUE(CameraFrameFits(Header(640, 480, 24), 921600));
  EXPECT_TRUE(CameraFrameFits(Header(640, 480, 24), 1 << 20));
  EXPECT_FALSE(CameraFrameFits(Header(640, 480, 24), 921599));
  EXPECT_FALSE(CameraFrameFits(Header(64, 48, 8), 1 << 20));
  // Sizes past 32 bits are compared whole, not wrapped.
  EXPECT_EQ(CameraFrameBytes(Header(0x7FFFFFFF, INT32_MIN, 32)), 0xFFFFFFFE00000000ull);
  EXPECT_FALSE(CameraFrameFits(Header(65536, 65537, 32), size_t(1) << 30));
}

TEST(CameraFrame, MappingNameIsAlwaysTerminated) {
  wchar_t field[256];
  for (auto& c : field) c = L'x';
  wchar_t name[256];
  CopyMappingName(field, name);
  EXPECT_EQ(std::wcslen(name), 255u);
  std::wcscpy(field, L"zelt_vcs_shared_camera_frame");
  CopyMappingName(field, name);
  EXPECT_STREQ(name, L"zelt_vcs_shared_camera_frame");
}

}  // namespace
}  // namespace vcam

namespace gamefeed {
namespace {

TEST(GameFeedPicture, PatternQuadrantsGradientAndSolid) {
  const Picture pattern{};
  EXPECT_EQ(PictureColour(pattern, 0, 0, 64, 32), (Rgb{255, 0, 0}));
  EXPECT_EQ(PictureColour(pattern, 31, 15, 64, 32), (Rgb{255, 0, 0}));
  EXPECT_EQ(PictureColour(pattern, 32, 0, 64, 32), (Rgb{0, 255, 0}));
  EXPECT_EQ(PictureColour(pattern, 0, 16, 64, 32), (Rgb{0, 0, 255}));
  EXPECT_EQ(PictureColour(pattern, 63, 31, 64, 32), (Rgb{255, 255, 0}));
  const Picture gradient{Fill::Gradient, {}};
  EXPECT_EQ(PictureColour(gradient, 0, 0, 256, 256), (Rgb{0x80, 0, 0}));
  EXPECT_EQ(PictureColour(gradient, 255, 255, 256, 256), (Rgb{0x80, 255, 255}));
  EXPECT_EQ(PictureColour(gradient, 10, 20, 256, 256), (Rgb{0x80, 20, 10}));
  const Picture solid{Fill::Solid, {1, 2, 3}};
  EXPECT_EQ(PictureColour(solid, 5, 5, 8, 8), (Rgb{1, 2, 3}));
}

TEST(GameFeedPicture, FillsBgraRowsTopFirst) {
  std::vector<uint8_t> pixels(4 * 2 * 4, 0);
  ASSERT_TRUE(FillPicture(Picture{}, pixels.data(), 4, 2, 16, 4));
  const std::vector<uint8_t> expected = {
      0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255,          // red, green
      255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 255, 255, 0, 255, 255, 255};  // blue, yellow
  EXPECT_EQ(pixels, expected);
  EXPECT_FALSE(FillPicture(Picture{}, pixels.data(), 4, 2, 16, 2));
  EXPECT_FALSE(FillPicture(Picture{}, pixels.data(), 4, 2, 8, 4));
}

TEST(GameFeedPicture, ParsesColours) {
  Rgb c{};
  EXPECT_TRUE(ParseColour(L"FF8000", &c));
  EXPECT_EQ(c, (Rgb{255, 128, 0}));
  EXPECT_TRUE(ParseColour(L"0a0B0c", &c));
  EXPECT_EQ(c, (Rgb{10, 11, 12}));
  EXPECT_FALSE(ParseColour(L"12345", &c));
  EXPECT_FALSE(ParseColour(L"GG0000", &c));
  EXPECT_FALSE(ParseColour(L"1234567", &c));
}

}  // namespace
}  // namespace gamefeed
