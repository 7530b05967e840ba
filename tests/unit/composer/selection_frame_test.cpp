// The selection frame: its rectangle from the placement fractions, and the
// 5-pixel red outline drawn only for a selected layer while frames are shown.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "scene_layer.h"

using vcam::DrawSelectionFrame;
using vcam::LayerDrawContext;
using vcam::SelectionFrameRect;

namespace {

TEST(SelectionFrameRect, MapsTheFractionsOntoTheSizeTruncated) {
  const RECT r = SelectionFrameRect({0.25f, 0.25f, 0.5f, 0.5f}, 1920, 1080);
  EXPECT_EQ(r.left, 480);
  EXPECT_EQ(r.top, 270);
  EXPECT_EQ(r.right, 1440);
  EXPECT_EQ(r.bottom, 810);
  // 0.3 x 641 = 192.3, + 0.3 x 641 = 384.6: each end truncated on its own.
  const RECT s = SelectionFrameRect({0.3f, 0.1f, 0.3f, 0.7f}, 641, 359);
  EXPECT_EQ(s.left, 192);
  EXPECT_EQ(s.right, 384);
  EXPECT_EQ(s.top, 35);      // 35.9
  EXPECT_EQ(s.bottom, 287);  // 35.9 + 251.3 = 287.2
}

TEST(SelectionFrameRect, TheCameraUsesTheReferenceSize) {
  const RECT r = SelectionFrameRect({0.5f, 0.5f, 0.25f, 0.25f}, 1920, 1080);
  EXPECT_EQ(r.left, 960);
  EXPECT_EQ(r.top, 540);
  EXPECT_EQ(r.right, 1440);
  EXPECT_EQ(r.bottom, 810);
}

TEST(SelectionFrameRect, EmptyPlacementsAndSizes) {
  const RECT r = SelectionFrameRect({0.5f, 0.5f, 0.0f, 0.0f}, 100, 100);
  EXPECT_EQ(r.left, r.right);
  EXPECT_EQ(r.top, r.bottom);
  const RECT z = SelectionFrameRect({0.5f, 0.5f, 0.5f, 0.5f}, 0, 0);
  EXPECT_EQ(z.left, 0);
  EXPECT_EQ(z.bottom, 0);
}

// A 24-bit bottom-up canvas as the composer makes it, filled with grey.
class Canvas : public testing::Test {
 protected:
  static constexpr int W = 200;
  static constexpr int H = 120;
  void SetUp() override {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap_);
    bits_ = static_cast<BYTE*>(bits);
    old_ = SelectObject(dc_, bitmap_);
    std::memset(bits_, 0x40, Stride() * H);
    pen_ = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
    context_.canvasDc = dc_;
    context_.canvasBits = bits_;
    context_.width = W;
    context_.height = H;
    context_.selectionPen = pen_;
    context_.selectionShown = true;
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteObject(pen_);
    DeleteDC(dc_);
  }
  static int Stride() { return (W * 3 + 3) & ~3; }
  // Colour reference of the pixel at (x, y), y from the top.
  COLORREF At(int x, int y) {
    GdiFlush();
    const BYTE* p = bits_ + (H - 1 - y) * Stride() + x * 3;
    return RGB(p[2], p[1], p[0]);
  }
  int RedPixels() {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) n += At(x, y) == RGB(255, 0, 0);
    return n;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  BYTE* bits_ = nullptr;
  HPEN pen_ = nullptr;
  LayerDrawContext context_;
};

TEST_F(Canvas, ASelectedLayerGetsAFivePixelRedOutline) {
  const RECT frame = SelectionFrameRect({0.25f, 0.25f, 0.5f, 0.5f}, W, H);  // 50,30 - 150,90
  DrawSelectionFrame(context_, true, frame);
  const COLORREF red = RGB(255, 0, 0);
  const COLORREF grey = RGB(0x40, 0x40, 0x40);
  const int midX = (frame.left + frame.right) / 2;
  const int midY = (frame.top + frame.bottom) / 2;
  // Each side is a band 5 pixels wide across the frame's edge.
  for (int d = -2; d <= 2; ++d) {
    EXPECT_EQ(At(frame.left + d, midY), red) << "left " << d;
    EXPECT_EQ(At(midX, frame.top + d), red) << "top " << d;
    EXPECT_EQ(At(frame.right - 1 + d, midY), red) << "right " << d;
    EXPECT_EQ(At(midX, frame.bottom - 1 + d), red) << "bottom " << d;
  }
  // Outline only: inside and outside keep their colour.
  EXPECT_EQ(At(midX, midY), grey);
  EXPECT_EQ(At(frame.left + 4, midY), grey);
  EXPECT_EQ(At(frame.left - 4, midY), grey);
  EXPECT_EQ(At(midX, frame.top + 4), grey);
  EXPECT_EQ(At(midX, frame.bottom + 3), grey);
  EXPECT_EQ(At(frame.right + 3, midY), grey);
  EXPECT_EQ(At(5, 5), grey);
}

TEST_F(Canvas, NothingForALayerNotSelectedOrWhileFramesAreHidden) {
  const RECT frame = SelectionFrameRect({0.25f, 0.25f, 0.5f, 0.5f}, W, H);
  DrawSelectionFrame(context_, false, frame);
  EXPECT_EQ(RedPixels(), 0);
  context_.selectionShown = false;
  DrawSelectionFrame(context_, true, frame);
  EXPECT_EQ(RedPixels(), 0);
  context_.selectionShown = true;
  DrawSelectionFrame(context_, true, frame);
  EXPECT_GT(RedPixels(), 0);
}

TEST_F(Canvas, TheCanvasKeepsItsPenAndBrush) {
  const HGDIOBJ pen = GetCurrentObject(dc_, OBJ_PEN);
  const HGDIOBJ brush = GetCurrentObject(dc_, OBJ_BRUSH);
  DrawSelectionFrame(context_, true, {10, 10, 40, 40});
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), brush);
}

}  // namespace
