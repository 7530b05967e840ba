#pragma once
// A canvas as the composer builds one, made by the tests themselves: a 24-bit DIB section in
// a memory DC with GDI+ on it, unnamed mutexes and the red 5-pixel selection pen, wrapped in
// the LayerDrawContext the layers draw with.

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <cstring>

#include "capture_rules.h"
#include "scene_layer.h"

namespace capturetest {

struct Bgr {
  uint8_t b, g, r;
  bool operator==(const Bgr&) const = default;
};

inline void StartGdiplus() {
  static ULONG_PTR token = [] {
    ULONG_PTR t = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&t, &input, nullptr);
    return t;
  }();
  (void)token;
}

class TestCanvas {
 public:
  TestCanvas(int32_t width, int32_t height) {
    StartGdiplus();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    original_ = SelectObject(dc_, bitmap_);
    SetStretchBltMode(dc_, HALFTONE);
    graphics_ = Gdiplus::Graphics::FromHDC(dc_);
    context.canvasDc = dc_;
    context.graphics = graphics_;
    context.canvasBits = static_cast<BYTE*>(bits);
    context.width = width;
    context.height = height;
    context.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    context.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    context.captureLock = captureMutex_ = CreateMutexW(nullptr, FALSE, nullptr);
    context.canvasLock = canvasMutex_ = CreateMutexW(nullptr, FALSE, nullptr);
    context.selectionPen = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
  }
  ~TestCanvas() {
    delete graphics_;
    SelectObject(dc_, original_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    CloseHandle(captureMutex_);
    CloseHandle(canvasMutex_);
    DeleteObject(context.selectionPen);
  }
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  bool Valid() const { return context.canvasBits && graphics_; }

  void Fill(Bgr colour) {
    GdiFlush();
    for (int32_t y = 0; y < context.height; ++y) {
      uint8_t* row = context.canvasBits + vcam::DibRowBytes(context.width) * y;
      for (int32_t x = 0; x < context.width; ++x) {
        row[x * 3] = colour.b, row[x * 3 + 1] = colour.g, row[x * 3 + 2] = colour.r;
      }
    }
  }

  // Pixel at column x, row y counted from the top.
  Bgr At(int32_t x, int32_t y) const {
    GdiFlush();
    return Raw(x, y);
  }

  // Number of pixels of the rectangle [left, right) x [top, bottom) equal to colour.
  int Count(int32_t left, int32_t top, int32_t right, int32_t bottom, Bgr colour) const {
    GdiFlush();
    int n = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) n += Raw(x, y) == colour;
    return n;
  }

  vcam::LayerDrawContext context;

 private:
  Bgr Raw(int32_t x, int32_t y) const {
    const uint8_t* p = context.canvasBits +
                       vcam::DibRowBytes(context.width) * (context.height - 1 - y) + x * 3;
    return {p[0], p[1], p[2]};
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
  HANDLE captureMutex_ = nullptr;
  HANDLE canvasMutex_ = nullptr;
  Gdiplus::Graphics* graphics_ = nullptr;
};

inline constexpr Bgr kBlack{0, 0, 0};
inline constexpr Bgr kWhite{255, 255, 255};
inline constexpr Bgr kSelectionRed{0, 0, 255};

}  // namespace capturetest
