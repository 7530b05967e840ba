#pragma once
// The canvas of the capture layers' tests: the shared layer canvas in BGR triples, and the
// LayerDrawContext the layers draw with.

#include <windows.h>

#include <cstdint>

#include "capture_rules.h"
#include "layer_canvas.h"
#include "scene_layer.h"

namespace capturetest {

struct Bgr {
  uint8_t b, g, r;
  bool operator==(const Bgr&) const = default;
};

// The shared layer canvas, read and filled in BGR triples, with its drawing context open to
// the tests (they set the game frame and the selection's visibility on it).
class TestCanvas {
 public:
  TestCanvas(int32_t width, int32_t height) : canvas_(width, height), context(canvas_.Context()) {}

  bool Valid() const { return context.canvasBits && context.graphics; }

  void Fill(Bgr colour) { canvas_.Fill(RGB(colour.r, colour.g, colour.b)); }

  // Pixel at column x, row y counted from the top.
  Bgr At(int32_t x, int32_t y) const {
    const COLORREF pixel = canvas_.Pixel(x, y);
    return {GetBValue(pixel), GetGValue(pixel), GetRValue(pixel)};
  }

  // Number of pixels of the rectangle [left, right) x [top, bottom) equal to colour.
  int Count(int32_t left, int32_t top, int32_t right, int32_t bottom, Bgr colour) const {
    const RECT area{left, top, right, bottom};
    const int64_t all = int64_t{right - left} * (bottom - top);
    return static_cast<int>(all - canvas_.CountOtherThan(RGB(colour.r, colour.g, colour.b), area));
  }

 private:
  vcam::test::TestCanvas canvas_;

 public:
  vcam::LayerDrawContext context;
};

inline constexpr Bgr kBlack{0, 0, 0};
inline constexpr Bgr kWhite{255, 255, 255};
inline constexpr Bgr kSelectionRed{0, 0, 255};

}  // namespace capturetest
