// preview_paint_bench.exe: what one paint of the preview costs, for each way of stretching a
// 1920 x 1080 24-bit picture (as the filter writes it into the preview block) onto the
// preview's 940 x 529 pixels of a real window. Prints the median of 20 paints of each; the
// preview uses the half-tone StretchDIBits.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "gdi.h"
#include "gdiplus_session.h"
#include "layer_records.h"
#include "preview_picture.h"
#include "preview_rects.h"

namespace {

double MedianMs(const std::function<void()>& paint) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int i = 0; i < 20; ++i) {
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    paint();
    GdiFlush();
    QueryPerformanceCounter(&b);
    times.push_back((b.QuadPart - a.QuadPart) * 1000.0 / frequency.QuadPart);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int wmain() {
  using namespace vexlo::preview;
  CGdiplusSession gdiplus;
  if (!gdiplus.IsStarted()) return 1;
  HWND window = CreateWindowExW(0, L"STATIC", L"paint bench", WS_POPUP | WS_VISIBLE, 0, 0,
                                kPreviewWidth, kPreviewHeight, nullptr, nullptr, nullptr, nullptr);
  if (!window) return 2;
  auto block = std::make_unique<PreviewMemory>();
  block->Header.biSize = sizeof(BITMAPINFOHEADER);
  block->Header.biWidth = 1920;
  block->Header.biHeight = 1080;
  block->Header.biPlanes = 1;
  block->Header.biBitCount = 24;
  block->Header.biCompression = BI_RGB;
  for (size_t i = 0; i < 1920u * 1080u * 3u; ++i) block->Pixels[i] = static_cast<uint8_t>(i * 7);
  PreviewPicture picture;
  if (picture.Refresh(block.get()) != PictureRefresh::Built) return 3;

  std::printf("refresh of an unchanged picture: %.3f ms\n",
              MedianMs([&] { picture.Refresh(block.get()); }));
  {
    Gdiplus::Graphics graphics(window);
    std::printf("GDI+ DrawImage, default interpolation: %.2f ms\n", MedianMs([&] {
      graphics.DrawImage(picture.Bitmap(), 0, 0, kPreviewWidth, kPreviewHeight);
    }));
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    std::printf("GDI+ DrawImage, nearest neighbour: %.2f ms\n", MedianMs([&] {
      graphics.DrawImage(picture.Bitmap(), 0, 0, kPreviewWidth, kPreviewHeight);
    }));
  }
  for (const int mode : {HALFTONE, COLORONCOLOR}) {
    BITMAPINFO info{};
    info.bmiHeader = picture.Header();
    vexlo::win::WindowDc dc(window);
    SetStretchBltMode(dc.Get(), mode);
    std::printf("StretchDIBits, %s: %.2f ms\n", mode == HALFTONE ? "HALFTONE" : "COLORONCOLOR",
                MedianMs([&] {
                  StretchDIBits(dc.Get(), 0, 0, kPreviewWidth, kPreviewHeight, 0, 0, 1920, 1080,
                                block->Pixels, &info, DIB_RGB_COLORS, SRCCOPY);
                }));
  }
  DestroyWindow(window);
  return 0;
}
