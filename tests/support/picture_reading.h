#pragma once
// Reading the composed picture out of the preview block, and the small geometry the scene
// picture tests need: colour comparisons, rectangles found by colour, picture files made by
// the test, and text measured the way the filter measures it.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "named_objects.h"

namespace scenepictures {

// One whole picture of the preview block, copied out. Rows from the top.
class Frame {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  // Colour reference at (x, y); CLR_INVALID outside the picture or the rows copied.
  COLORREF At(int x, int y) const;

 private:
  friend class PreviewReader;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  int top_ = 0;   // first row copied, from the top
  int rows_ = 0;  // rows copied
  std::vector<uint8_t> pixels_;  // top row first
};

class PreviewReader {
 public:
  PreviewReader();
  bool IsOpen() const { return mapping_.IsValid(); }
  // Two copies taken back to back that agree: a picture not torn by the filter's copy-out.
  // Empty when the block holds no 24-bit picture. ROWS rows from TOP only, when given.
  Frame Grab(int top = 0, int rows = -1) const;

 private:
  Frame CopyOnce(int top, int rows) const;
  vexlo::SharedMapping mapping_;
};

// Largest difference of the three colour bytes.
int ColourDistance(COLORREF a, COLORREF b);
inline bool Near(COLORREF a, COLORREF b, int tolerance) {
  return ColourDistance(a, b) <= tolerance;
}

// The bounding rectangle (right and bottom exclusive) of the pixels inside AREA for which
// PREDICATE holds; empty (all zero) when there are none.
RECT BoundingBox(const Frame& frame, const RECT& area,
                 const std::function<bool(COLORREF)>& predicate);
// Pixels inside AREA for which PREDICATE holds.
int CountPixels(const Frame& frame, const RECT& area,
                const std::function<bool(COLORREF)>& predicate);

// trunc(fraction x size), as the filter places layers.
inline int ToPixels(float fraction, int size) {
  return static_cast<int>(fraction * static_cast<float>(size));
}

// A 24-bit BMP of WIDTH x HEIGHT whose pixel (x, y), y from the top, is COLOUR(x, y).
bool WritePicture(const std::wstring& path, int width, int height,
                  const std::function<COLORREF(int, int)>& colour);

// Width and height of TEXT in FACE at SIZE points, measured with GDI+ on a 24-bit memory
// picture of WIDTH x HEIGHT inside the layout rectangle of that size, as the filter measures
// its text strips. Zero when GDI+ could not measure. The program links vexlo_test_gdiplus.
struct TextSize {
  float width = 0.0f;
  float height = 0.0f;
};
TextSize MeasureText(const std::wstring& text, const wchar_t* face, float size, int width,
                     int height);

}  // namespace scenepictures
