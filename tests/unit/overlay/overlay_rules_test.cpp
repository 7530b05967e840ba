// The arithmetic of text strips, marquees, colours and image copies.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "overlay_rules.h"

namespace vcam {
namespace {

TEST(OverlayRules, CopyCountIsFivePlusWholeTextWidthsIn1920AndZeroWithoutWidth) {
  struct Case {
    float width;
    int32_t copies;
  };
  const Case cases[] = {
      {1920.0f, 6}, {1000.0f, 6}, {960.0f, 7},   {959.5f, 7},  {300.0f, 11},
      {100.0f, 24}, {2000.0f, 5}, {0.5f, 3845},  {0.0f, 0},    {-12.0f, 0},
      {0.001f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StripCopyCount(c.width), c.copies) << c.width;
}

TEST(OverlayRules, StripCoversItsCopiesAndThePlacementHeightPlusOne) {
  EXPECT_EQ(StripWidth(11, 300.5f), 3305);
  EXPECT_EQ(StripWidth(6, 1000.0f), 6000);
  EXPECT_EQ(StripWidth(0, 300.0f), 0);
  struct Case {
    int32_t height;
    float fraction;
    int32_t rows;
  };
  const Case cases[] = {{1080, 0.2f, 217}, {1080, 0.1f, 109}, {240, 0.5f, 121},
                        {0, 0.2f, 1},      {1080, 0.0f, 1},   {720, 0.25f, 181}};
  for (const Case& c : cases) EXPECT_EQ(StripHeight(c.height, c.fraction), c.rows) << c.height;
}

TEST(OverlayRules, FastWinsOverSlowAndNeitherIsTheMiddleSpeed) {
  struct Case {
    int32_t slow, fast;
    double step;
  };
  const Case cases[] = {{0, 0, 0.002}, {1, 0, 0.001}, {0, 1, 0.005}, {1, 1, 0.005}, {7, 0, 0.001}};
  for (const Case& c : cases) EXPECT_EQ(MarqueeStep(c.slow, c.fast), c.step) << c.slow << c.fast;
}

TEST(OverlayRules, ScrollMovesOneStepAndReturnsToXAfterTwoTextWidths) {
  struct Case {
    float scroll, x;
    double step;
    int32_t width;
    float textWidth;
    float next;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.002, 1920, 300.0f, 0.498f},
      {0.0f, 0.0f, 0.005, 1920, 300.0f, -0.005f},
      // (0 + 0.312) x 1920 = 599.04 is not beyond 600 yet; 602.88 is.
      {-0.31f, 0.0f, 0.002, 1920, 300.0f, -0.312f},
      {-0.312f, 0.0f, 0.002, 1920, 300.0f, 0.0f},
      {0.2f, 0.25f, 0.001, 640, 10.0f, 0.25f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(NextScrollPosition(c.scroll, c.x, c.step, c.width, c.textWidth), c.next)
        << c.scroll;
  }
}

TEST(OverlayRules, MarqueeSourceIsTheTruncatedDistanceFromX) {
  EXPECT_EQ(MarqueeSourceX(0.1f, 0.09f, 1920), 19);
  EXPECT_EQ(MarqueeSourceX(0.0f, 0.0f, 1920), 0);
  EXPECT_EQ(MarqueeSourceX(0.0f, -0.005f, 1920), 9);
  EXPECT_EQ(MarqueeSourceX(0.0f, -0.01f, 1920), 19);
}

TEST(OverlayRules, KeyIsGreyWhileTheColourCacheIsZeroElseBlack) {
  struct Case {
    COLORREF cache;
    COLORREF key;
    uint8_t background;
  };
  const Case cases[] = {{0, RGB(100, 100, 100), 100},
                        {RGB(255, 255, 255), RGB(0, 0, 0), 0},
                        {RGB(1, 0, 0), RGB(0, 0, 0), 0},
                        {RGB(100, 100, 100), RGB(0, 0, 0), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(StripKeyColour(c.cache), c.key) << c.cache;
    EXPECT_EQ(StripBackgroundByte(c.cache), c.background) << c.cache;
  }
}

TEST(OverlayRules, ColourReferenceBecomesArgbWithAlphaD7) {
  EXPECT_EQ(TextArgb(RGB(0x12, 0x34, 0x56)), 0xD7123456u);
  EXPECT_EQ(TextArgb(0), 0xD7000000u);
  EXPECT_EQ(TextArgb(RGB(255, 255, 255)), 0xD7FFFFFFu);
  EXPECT_EQ(TextArgb(RGB(255, 0, 0)), 0xD7FF0000u);
  EXPECT_EQ(TextArgb(RGB(0, 0, 255)), 0xD70000FFu);
}

TEST(OverlayRules, PlacementFractionsAreTruncatedToPixels) {
  EXPECT_EQ(FractionToPixels(0.05319149f, 1920), 102);
  EXPECT_EQ(FractionToPixels(0.09451796f, 1080), 102);
  EXPECT_EQ(FractionToPixels(0.5f, 1920), 960);
  EXPECT_EQ(FractionToPixels(0.9999f, 10), 9);
}

// Every pixel position p of a picture stored as the float fraction p / size and turned back
// into pixels: in float arithmetic some positions land one pixel short, always the same ones
// in both builds (80-bit x87 intermediates would move hundreds of them).
TEST(OverlayRules, PlacementRoundTripGivesTheSamePixelsInBothBuilds) {
  struct Case {
    int32_t size;
    int32_t oneShort;    // positions that come back as p - 1
    int64_t pixelSum;    // sum of all positions as they come back
    int32_t firstShort;  // the smallest such position, -1 for none
  };
  const Case cases[] = {
      {1920, 26, 1844134, 63}, {1080, 22, 583718, 7}, {1280, 0, 819840, -1},
      {720, 34, 259526, 113},  {640, 0, 205120, -1},  {480, 7, 115433, 63},
      {352, 15, 62113, 13},    {288, 0, 41616, -1},
  };
  for (const Case& c : cases) {
    int32_t oneShort = 0, firstShort = -1;
    int64_t pixelSum = 0;
    for (int32_t p = 0; p <= c.size; ++p) {
      const float fraction = static_cast<float>(p) / static_cast<float>(c.size);
      const int32_t back = FractionToPixels(fraction, c.size);
      pixelSum += back;
      if (back != p) {
        ++oneShort;
        if (firstShort < 0) firstShort = p;
        EXPECT_EQ(back, p - 1) << "size " << c.size << " position " << p;
      }
    }
    EXPECT_EQ(oneShort, c.oneShort) << "size " << c.size;
    EXPECT_EQ(pixelSum, c.pixelSum) << "size " << c.size;
    EXPECT_EQ(firstShort, c.firstShort) << "size " << c.size;
  }
}

TEST(OverlayRules, ImageStaysPixelExactWithinTwoThousandthsOfItsAddedSize) {
  struct Case {
    float w, h, addedW, addedH;
    bool exact;
  };
  const Case cases[] = {{0.25f, 0.25f, 0.25f, 0.25f, true},   {0.2515f, 0.25f, 0.25f, 0.25f, true},
                        {0.2525f, 0.25f, 0.25f, 0.25f, false}, {0.25f, 0.2485f, 0.25f, 0.25f, true},
                        {0.25f, 0.2475f, 0.25f, 0.25f, false}, {0.5f, 0.5f, 0.25f, 0.25f, false}};
  for (const Case& c : cases)
    EXPECT_EQ(ImageKeepsAddedSize(c.w, c.h, c.addedW, c.addedH), c.exact) << c.w << " " << c.h;
}

TEST(OverlayRules, PrescaledCopyIsThePlacementOnTheReferencePictureOrNothing) {
  struct Case {
    float w, h;
    LONG cx, cy;
  };
  const Case cases[] = {{0.25f, 0.25f, 480, 270}, {1.0f, 1.0f, 1920, 1080}, {0.0f, 0.5f, 0, 0},
                        {0.0004f, 0.5f, 0, 0},    {0.5f, -0.1f, 0, 0}};
  for (const Case& c : cases) {
    const SIZE size = PrescaledSize(c.w, c.h);
    EXPECT_EQ(size.cx, c.cx) << c.w;
    EXPECT_EQ(size.cy, c.cy) << c.h;
  }
}

TEST(OverlayRules, StripIsRemadeForAnotherPictureSize) {
  EXPECT_TRUE(StripFitsPicture(1920, 1080, 1920, 1080));
  EXPECT_FALSE(StripFitsPicture(1920, 1080, 1280, 1080));
  EXPECT_FALSE(StripFitsPicture(1920, 1080, 1920, 720));
  EXPECT_FALSE(StripFitsPicture(0, 0, 640, 360));
}

TEST(OverlayRules, TextLengthsStayInsideTheBuffer) {
  const wchar_t full[4] = {L'a', L'b', L'c', L'd'};
  EXPECT_EQ(TextLengthUpToZero(L"Vexlo", 128), 5);
  EXPECT_EQ(TextLengthUpToZero(L"", 128), 0);
  EXPECT_EQ(TextLengthUpToZero(full, 4), 4);
  struct Case {
    int32_t length, clamped;
  };
  const Case cases[] = {{-1, 0}, {0, 0}, {5, 5}, {128, 128}, {129, 128}, {INT_MAX, 128},
                        {INT_MIN, 0}};
  for (const Case& c : cases) EXPECT_EQ(ClampedTextLength(c.length), c.clamped) << c.length;
}

}  // namespace
}  // namespace vcam
