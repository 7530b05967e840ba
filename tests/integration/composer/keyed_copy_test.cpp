// The text layers' colour-keyed copy straight between bits gives the very pixels that GDI's
// raster-operation copy gives, wherever the area lies: inside the canvas, across its edges,
// from any column of the strip. Both run on real DIB sections through real GDI.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gdi.h"
#include "picture_scaling.h"
#include "transparent_copy.h"

namespace {

using vcam::CanvasPixels;
using vcam::DibPicture;
using vcam::KeyedCopy;
using vcam::TransparentCopier;

constexpr int kCanvasWidth = 203;  // odd: rows carry padding
constexpr int kCanvasHeight = 77;
constexpr int kStripWidth = 157;
constexpr int kStripHeight = 31;

// A bottom-up 24-bit DIB section in a memory DC.
struct Dib {
  Dib(int width, int height) : width(width), height(height) {
    const BITMAPINFO info = vexlo::win::DibInfo(width, height, 24);
    header = info.bmiHeader;
    bits = static_cast<uint8_t*>(surface.CreateDib(info));
  }
  size_t Bytes() const { return ((static_cast<size_t>(width) * 3 + 3) / 4) * 4 * height; }

  vexlo::win::MemoryDc surface;
  BITMAPINFOHEADER header{};
  uint8_t* bits = nullptr;
  int width, height;
};

// Random colours, with about half of the pixels the key (as a text strip's background is).
void FillStrip(Dib& strip, COLORREF key, unsigned seed) {
  std::mt19937 random(seed);
  const size_t stride = ((static_cast<size_t>(strip.width) * 3 + 3) / 4) * 4;
  for (int row = 0; row < strip.height; ++row) {
    for (int x = 0; x < strip.width; ++x) {
      uint8_t* p = strip.bits + row * stride + x * 3;
      if (random() % 2) {
        p[0] = GetBValue(key);
        p[1] = GetGValue(key);
        p[2] = GetRValue(key);
      } else {
        // Near the key too: one channel off by one must still be copied.
        p[0] = static_cast<uint8_t>(GetBValue(key) + (random() % 3) - 1);
        p[1] = static_cast<uint8_t>(random());
        p[2] = static_cast<uint8_t>(random());
      }
    }
  }
}

void FillCanvas(Dib& canvas, unsigned seed) {
  std::mt19937 random(seed);
  for (size_t i = 0; i < canvas.Bytes(); ++i) canvas.bits[i] = static_cast<uint8_t>(random());
}

struct Case {
  const char* name;
  int x, y, width, height, sourceX;
  COLORREF key;
};

// Areas inside, across every edge, and reaching past the strip's end.
const Case kCases[] = {
    {"inside", 10, 20, 120, 25, 0, RGB(100, 100, 100)},
    {"from a later column", 5, 5, 90, 31, 60, RGB(100, 100, 100)},
    {"black key", 40, 30, 100, 20, 7, RGB(0, 0, 0)},
    {"across the right edge", 150, 10, 120, 20, 3, RGB(100, 100, 100)},
    {"across the bottom edge", 30, 60, 100, 31, 0, RGB(100, 100, 100)},
    {"across the left and top edges", -25, -9, 110, 31, 11, RGB(0, 0, 0)},
    {"one pixel", 0, 0, 1, 1, 156, RGB(100, 100, 100)},
    {"the whole strip", 0, 0, kStripWidth, kStripHeight, 0, RGB(100, 100, 100)},
    {"outside the canvas", 300, 10, 50, 10, 0, RGB(100, 100, 100)},
};

TEST(KeyedCopy, GivesTheSamePixelsAsTheRasterOperations) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Dib strip(kStripWidth, kStripHeight);
    Dib byGdi(kCanvasWidth, kCanvasHeight);
    Dib byBits(kCanvasWidth, kCanvasHeight);
    ASSERT_TRUE(strip.bits && byGdi.bits && byBits.bits);
    FillStrip(strip, c.key, 7);
    FillCanvas(byGdi, 11);
    FillCanvas(byBits, 11);
    const std::vector<uint8_t> before(byBits.bits, byBits.bits + byBits.Bytes());

    // The raster operations copy only what lies inside the source: the area is kept within
    // the strip here, as the text layer keeps it.
    const int width = std::min(c.width, kStripWidth - c.sourceX);
    const int height = std::min(c.height, kStripHeight);
    TransparentCopier copier;
    copier.Copy(byGdi.surface.Dc(), c.x, c.y, width, height, strip.surface.Dc(), c.sourceX, width,
                height, c.key);
    GdiFlush();
    KeyedCopy(DibPicture(strip.header, strip.bits), c.sourceX, 0,
              CanvasPixels{byBits.bits, byBits.width, byBits.height}, c.x, c.y, width, height,
              c.key);

    size_t differing = 0;
    for (size_t i = 0; i < byBits.Bytes(); ++i) differing += byGdi.bits[i] != byBits.bits[i];
    EXPECT_EQ(differing, 0u);
    // The copy did something wherever the area meets the canvas.
    const bool meets = c.x < kCanvasWidth && c.y < kCanvasHeight && c.x + width > 0 &&
                       c.y + height > 0;
    EXPECT_EQ(std::memcmp(before.data(), byBits.bits, before.size()) != 0, meets);
  }
}

TEST(KeyedCopy, LeavesTheCanvasAloneForEmptyOrUnfitSources) {
  Dib canvas(kCanvasWidth, kCanvasHeight);
  ASSERT_TRUE(canvas.bits);
  FillCanvas(canvas, 3);
  const std::vector<uint8_t> before(canvas.bits, canvas.bits + canvas.Bytes());
  const CanvasPixels pixels{canvas.bits, canvas.width, canvas.height};
  KeyedCopy(vcam::PictureView{}, 0, 0, pixels, 0, 0, 10, 10, RGB(0, 0, 0));
  std::vector<uint8_t> wide(64 * 4, 0x7F);  // 32-bit pixels: not a strip's
  KeyedCopy(vcam::PictureView{wide.data(), 64 * 4, 64, 1, 4}, 0, 0, pixels, 0, 0, 10, 1,
            RGB(0, 0, 0));
  Dib strip(kStripWidth, kStripHeight);
  ASSERT_TRUE(strip.bits);
  FillStrip(strip, RGB(0, 0, 0), 5);
  KeyedCopy(DibPicture(strip.header, strip.bits), 0, 0, pixels, 5, 5, 0, 10, RGB(0, 0, 0));
  KeyedCopy(DibPicture(strip.header, strip.bits), 0, 0, pixels, 5, 5, 10, -3, RGB(0, 0, 0));
  EXPECT_EQ(std::memcmp(before.data(), canvas.bits, before.size()), 0);
}

}  // namespace
