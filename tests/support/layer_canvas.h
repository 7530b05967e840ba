#pragma once
// A canvas like the composer's, in the test process: a 24-bit bottom-up DIB section in a
// memory DC with GDI+ on it, unnamed mutexes and the red 5-pixel selection pen. The test
// program links vexlo_test_gdiplus.

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gdi.h"
#include "scene_layer.h"

namespace vcam::test {

class TestCanvas {
 public:
  TestCanvas(int32_t width, int32_t height);
  ~TestCanvas();
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  LayerDrawContext Context(bool selectionShown = false) const;
  void Fill(COLORREF colour);
  // Pixel at (x, y) from the top-left corner, as a colour reference.
  COLORREF Pixel(int32_t x, int32_t y) const;
  std::vector<uint8_t> Bytes() const;
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  // Pixels inside the rectangle [left, right) x [top, bottom) that differ from colour.
  int64_t CountOtherThan(COLORREF colour, RECT area) const;
  // Pixels outside the rectangle that differ from colour.
  int64_t CountOutsideOtherThan(COLORREF colour, RECT area) const;

 private:
  int32_t m_width;
  int32_t m_height;
  size_t m_stride;
  vexlo::win::MemoryDc m_canvas;
  BYTE* m_bits = nullptr;
  Gdiplus::Graphics* m_graphics = nullptr;
  HANDLE m_captureLock = nullptr;
  HANDLE m_canvasLock = nullptr;
  HPEN m_pen = nullptr;
};

// A colour reference read from a 24-bit bottom-up DIB's bytes.
COLORREF DibPixel(const BYTE* bits, int32_t width, int32_t height, int32_t x, int32_t y);

// A fresh folder under the temporary folder.
std::wstring MakeTempFolder();

}  // namespace vcam::test
