// The picture scaler against GDI+'s default interpolation, drawn into real DIB-section
// canvases: sizes up and down, odd widths, one-pixel sources, clipping at the canvas edges
// and every source depth.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "picture_scaling.h"
#include "layer_canvas.h"

namespace vcam {
namespace {

using test::TestCanvas;

// A smooth picture with detail at every scale: gradients across, and waves of a few
// periods, as camera frames and photographs have. 32-bit top-down rows.
std::vector<uint8_t> SmoothPicture(int32_t width, int32_t height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double u = (x + 0.5) / width, v = (y + 0.5) / height;
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(40 + 170 * u);
      p[1] = static_cast<uint8_t>(128 + 100 * std::sin(6.28318 * (1.5 * u + v)));
      p[2] = static_cast<uint8_t>(30 + 190 * v * (0.6 + 0.4 * std::cos(6.28318 * 2 * u)));
      p[3] = 0xFF;
    }
  }
  return pixels;
}

PictureView View32(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
  return PictureView{pixels.data(), static_cast<ptrdiff_t>(width) * 4, width, height, 4};
}

// The same picture in 24-bit or 16-bit (x-5-5-5) rows padded to 4 bytes, top-down.
std::vector<uint8_t> Repacked(const std::vector<uint8_t>& pixels, int32_t width,
                              int32_t height, int32_t bytesPerPixel, size_t* stride) {
  *stride = (static_cast<size_t>(width) * bytesPerPixel + 3) & ~size_t{3};
  std::vector<uint8_t> out(*stride * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      uint8_t* q = &out[*stride * y + static_cast<size_t>(x) * bytesPerPixel];
      if (bytesPerPixel == 3) {
        q[0] = p[0], q[1] = p[1], q[2] = p[2];
      } else {
        const uint16_t packed = static_cast<uint16_t>(((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) |
                                                      (p[0] >> 3));
        q[0] = static_cast<uint8_t>(packed & 0xFF);
        q[1] = static_cast<uint8_t>(packed >> 8);
      }
    }
  }
  return out;
}

// Mean absolute difference per channel over a rectangle of two canvases of one size.
double MeanDifference(const TestCanvas& a, const TestCanvas& b, const RECT& area) {
  const std::vector<uint8_t> x = a.Bytes(), y = b.Bytes();
  const size_t stride = (static_cast<size_t>(a.Width()) * 3 + 3) & ~size_t{3};
  double sum = 0;
  size_t count = 0;
  for (int32_t row = area.top; row < area.bottom; ++row) {
    const size_t base = stride * (a.Height() - 1 - row);
    for (size_t i = static_cast<size_t>(area.left) * 3; i < static_cast<size_t>(area.right) * 3; ++i) {
      sum += std::abs(int(x[base + i]) - int(y[base + i]));
      ++count;
    }
  }
  return count ? sum / count : 0.0;
}

// GDI+'s default interpolation drawing the picture into TARGET of the canvas. Pixel
// centres at half-pixel offsets and the picture's edge pixels repeated outwards, as every
// GDI+ program that stretches pictures sets up: by default GDI+ shifts the picture by half
// a pixel and fades its edges into the transparent outside.
void DrawWithGdiplus(TestCanvas& canvas, std::vector<uint8_t>& pixels, int32_t width,
                     int32_t height, const RECT& target) {
  Gdiplus::Bitmap picture(width, height, width * 4, PixelFormat32bppRGB, pixels.data());
  ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
  Gdiplus::Graphics* graphics = canvas.Context().graphics;
  graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  Gdiplus::ImageAttributes edges;
  edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  ASSERT_EQ(graphics->DrawImage(&picture,
                                Gdiplus::Rect(target.left, target.top, target.right - target.left,
                                              target.bottom - target.top),
                                0, 0, width, height, Gdiplus::UnitPixel, &edges),
            Gdiplus::Ok);
  graphics->Flush(Gdiplus::FlushIntentionSync);
  GdiFlush();
}

struct ScaleCase {
  int32_t sourceWidth, sourceHeight;
  RECT target;
};

// The target less half a scaled source pixel and one more at each side; an axis with a
// one-pixel source keeps its centre line only.
RECT WithoutFringe(const ScaleCase& c) {
  const int32_t w = c.target.right - c.target.left, h = c.target.bottom - c.target.top;
  const int32_t fx = (w + 2 * c.sourceWidth - 1) / (2 * c.sourceWidth) + 1;
  const int32_t fy = (h + 2 * c.sourceHeight - 1) / (2 * c.sourceHeight) + 1;
  RECT inner = c.target;
  if (c.sourceWidth == 1) {
    inner.left = c.target.left + w / 2, inner.right = inner.left + 1;
  } else {
    inner.left += fx, inner.right -= fx;
  }
  if (c.sourceHeight == 1) {
    inner.top = c.target.top + h / 2, inner.bottom = inner.top + 1;
  } else {
    inner.top += fy, inner.bottom -= fy;
  }
  return inner;
}

TEST(PictureScalingTest, LooksLikeGdiplusDefaultInterpolationUpAndDown) {
  const ScaleCase cases[] = {
      {320, 240, {10, 20, 778, 452}},   // enlarged 2.4 x, the camera at a quarter screen
      {800, 600, {0, 0, 200, 150}},     // shrunk to a quarter: areas averaged
      {960, 540, {5, 5, 645, 365}},     // shrunk by 1.5
      {333, 177, {3, 7, 104, 64}},      // odd sizes shrunk
      {61, 43, {1, 2, 131, 79}},        // odd sizes enlarged
      {641, 480, {0, 0, 640, 480}},     // one column less
      {1, 1, {4, 4, 44, 34}},           // one pixel
      {1, 50, {2, 0, 32, 30}},          // one column
      {37, 1, {0, 3, 37, 8}},           // one row
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " -> "
                                    << c.target.right - c.target.left << "x"
                                    << c.target.bottom - c.target.top);
    std::vector<uint8_t> pixels = SmoothPicture(c.sourceWidth, c.sourceHeight);
    TestCanvas reference(800, 500), ours(800, 500);
    reference.Fill(RGB(0, 0, 0));
    ours.Fill(RGB(0, 0, 0));
    DrawWithGdiplus(reference, pixels, c.sourceWidth, c.sourceHeight, c.target);
    PictureScaler scaler;
    scaler.Draw(View32(pixels, c.sourceWidth, c.sourceHeight),
                CanvasPixels{ours.Context().canvasBits, ours.Width(), ours.Height()}, c.target);
    // GDI+ blends the outermost half source pixel with the transparent outside of the
    // picture, so its edges fade: that fringe is left out of the comparison.
    const RECT inner = WithoutFringe(c);
    const double difference = MeanDifference(reference, ours, inner);
    std::printf("scaled %dx%d -> %ldx%ld: mean difference from GDI+ %.2f\n", c.sourceWidth,
                c.sourceHeight, c.target.right - c.target.left, c.target.bottom - c.target.top,
                difference);
    EXPECT_LE(difference, 3.0);
    // A source one pixel wide or high gives columns or rows of one colour.
    for (int32_t y = c.target.top; y < c.target.bottom; ++y) {
      for (int32_t x = c.target.left; x < c.target.right; ++x) {
        if (c.sourceWidth == 1) {
          EXPECT_EQ(ours.Pixel(x, y), ours.Pixel(c.target.left, y));
        }
        if (c.sourceHeight == 1) {
          EXPECT_EQ(ours.Pixel(x, y), ours.Pixel(x, c.target.top));
        }
      }
    }
    // Nothing outside the target is touched.
    EXPECT_EQ(ours.CountOutsideOtherThan(RGB(0, 0, 0), c.target), 0);
    // Something was drawn: the picture has no black pixel.
    EXPECT_EQ(ours.CountOtherThan(RGB(0, 0, 0), c.target),
              int64_t{c.target.right - c.target.left} * (c.target.bottom - c.target.top));
  }
}

TEST(PictureScalingTest, TargetsPastTheCanvasEdgesDrawTheirVisiblePartUnchanged) {
  const int32_t w = 150, h = 90;
  std::vector<uint8_t> pixels = SmoothPicture(w, h);
  // The whole target drawn into a canvas large enough, shifted by (40, 30).
  TestCanvas whole(400, 300);
  whole.Fill(RGB(0, 0, 0));
  PictureScaler scaler;
  const RECT inside{40, 30, 40 + 250, 30 + 170};
  scaler.Draw(View32(pixels, w, h), CanvasPixels{whole.Context().canvasBits, 400, 300}, inside);

  const RECT targets[] = {{-40, -30, 210, 140},   // past the top left
                          {100, 80, 350, 250},    // past the bottom right of a 200 x 120
                          {-40, 50, 210, 220},    // past the left and the bottom
                          {-300, -300, -50, -130}};  // wholly outside
  for (const RECT& target : targets) {
    SCOPED_TRACE(testing::Message() << target.left << "," << target.top);
    TestCanvas clipped(200, 120);
    clipped.Fill(RGB(1, 2, 3));
    scaler.Draw(View32(pixels, w, h), CanvasPixels{clipped.Context().canvasBits, 200, 120},
                target);
    int64_t same = 0, drawn = 0, untouched = 0;
    for (int32_t y = 0; y < 120; ++y) {
      for (int32_t x = 0; x < 200; ++x) {
        const bool inTarget = x >= target.left && x < target.right && y >= target.top &&
                              y < target.bottom;
        const COLORREF got = clipped.Pixel(x, y);
        if (!inTarget) {
          untouched += got == RGB(1, 2, 3);
          continue;
        }
        ++drawn;
        same += got == whole.Pixel(x - target.left + inside.left, y - target.top + inside.top);
      }
    }
    EXPECT_EQ(same, drawn);
    EXPECT_EQ(untouched, 200 * 120 - drawn);
  }
}

TEST(PictureScalingTest, TargetsFarLargerThanTheCanvasShowTheSameVisiblePart) {
  // 1000 x 600 seen through a 200 x 120 canvas: only the visible part is made.
  const int32_t w = 150, h = 90;
  std::vector<uint8_t> pixels = SmoothPicture(w, h);
  PictureScaler scaler;
  TestCanvas whole(1000, 600);
  whole.Fill(RGB(0, 0, 0));
  scaler.Draw(View32(pixels, w, h), CanvasPixels{whole.Context().canvasBits, 1000, 600},
              RECT{0, 0, 1000, 600});
  TestCanvas window(200, 120);
  window.Fill(RGB(0, 0, 0));
  scaler.Draw(View32(pixels, w, h), CanvasPixels{window.Context().canvasBits, 200, 120},
              RECT{-400, -240, 600, 360});
  double sum = 0;
  int64_t drawn = 0;
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      const COLORREF a = window.Pixel(x, y), b = whole.Pixel(x + 400, y + 240);
      drawn += a != RGB(0, 0, 0);
      sum += std::abs(int(GetRValue(a)) - int(GetRValue(b))) +
             std::abs(int(GetGValue(a)) - int(GetGValue(b))) +
             std::abs(int(GetBValue(a)) - int(GetBValue(b)));
    }
  }
  EXPECT_EQ(drawn, 200 * 120);
  EXPECT_LE(sum / (200 * 120 * 3), 3.0);
}

TEST(PictureScalingTest, EverySourceDepthAndRowOrderGivesTheSamePicture) {
  const int32_t w = 61, h = 43;  // odd: 24-bit and 16-bit rows carry padding
  std::vector<uint8_t> pixels = SmoothPicture(w, h);
  const RECT target{3, 4, 3 + 130, 4 + 77};
  TestCanvas expected(140, 90);
  expected.Fill(RGB(0, 0, 0));
  PictureScaler scaler;
  scaler.Draw(View32(pixels, w, h), CanvasPixels{expected.Context().canvasBits, 140, 90}, target);

  for (const int bytesPerPixel : {4, 3, 2}) {
    for (const bool bottomUp : {false, true}) {
      SCOPED_TRACE(testing::Message() << bytesPerPixel << " bytes, bottom-up " << bottomUp);
      size_t stride = 0;
      std::vector<uint8_t> rows = Repacked(pixels, w, h, bytesPerPixel == 4 ? 3 : bytesPerPixel,
                                           &stride);
      if (bytesPerPixel == 4) rows = pixels, stride = static_cast<size_t>(w) * 4;
      // A DIB stores bottom-up rows last row first.
      std::vector<uint8_t> stored(rows.size());
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(&stored[stride * (bottomUp ? h - 1 - y : y)], &rows[stride * y], stride);
      BITMAPINFOHEADER header{};
      header.biSize = sizeof header;
      header.biWidth = w;
      header.biHeight = bottomUp ? h : -h;
      header.biPlanes = 1;
      header.biBitCount = static_cast<WORD>(bytesPerPixel * 8);
      header.biCompression = BI_RGB;
      const PictureView view = DibPicture(header, stored.data());
      ASSERT_EQ(view.width, w);
      ASSERT_EQ(view.height, h);
      TestCanvas ours(140, 90);
      ours.Fill(RGB(0, 0, 0));
      scaler.Draw(view, CanvasPixels{ours.Context().canvasBits, 140, 90}, target);
      // 5-bit channels keep only their top bits.
      const double allowed = bytesPerPixel == 2 ? 8.0 : 0.0;
      EXPECT_LE(MeanDifference(expected, ours, target), allowed);
      if (bytesPerPixel != 2) {
        EXPECT_EQ(ours.Bytes(), expected.Bytes());
      }
    }
  }
}

TEST(PictureScalingTest, RefusesWhatItCannotDraw) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 4;
  header.biHeight = 4;
  header.biPlanes = 1;
  header.biBitCount = 8;  // needs a colour table
  header.biCompression = BI_RGB;
  uint8_t bits[64] = {};
  EXPECT_EQ(DibPicture(header, bits).topRow, nullptr);
  header.biBitCount = 24;
  header.biCompression = BI_BITFIELDS;
  EXPECT_EQ(DibPicture(header, bits).topRow, nullptr);
  header.biCompression = BI_RGB;
  header.biWidth = 0;
  EXPECT_EQ(DibPicture(header, bits).topRow, nullptr);

  // Empty pictures and targets draw nothing.
  TestCanvas canvas(20, 20);
  canvas.Fill(RGB(9, 9, 9));
  std::vector<uint8_t> pixels = SmoothPicture(4, 4);
  PictureScaler scaler;
  const CanvasPixels bitsOf{canvas.Context().canvasBits, 20, 20};
  scaler.Draw(PictureView{}, bitsOf, RECT{0, 0, 10, 10});
  scaler.Draw(View32(pixels, 4, 4), bitsOf, RECT{5, 5, 5, 15});
  scaler.Draw(View32(pixels, 4, 4), bitsOf, RECT{8, 8, 2, 2});
  EXPECT_EQ(canvas.CountOtherThan(RGB(9, 9, 9), RECT{0, 0, 20, 20}), 0);
}

}  // namespace
}  // namespace vcam
