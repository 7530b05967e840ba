#include "canvas_costs.h"

#include <windows.h>

#include <libyuv/convert_from_argb.h>
#include <libyuv/scale_argb.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench_figures.h"
#include "drawing_lock.h"
#include "gdi.h"
#include "scoped_handle.h"
#include "picture_scaling.h"

namespace vexlo::tools {

namespace {

constexpr int kRepeats = 30;

double MedianMs(const std::function<void()>& pass) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  for (int i = 0; i < kRepeats; ++i) {
    QueryPerformanceCounter(&start);
    pass();
    QueryPerformanceCounter(&end);
    ms.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
                 static_cast<double>(frequency.QuadPart));
  }
  return Describe(ms).median;
}

BITMAPINFO DibInfo(int width, int height, int bitCount) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

std::string MeasureCanvasCosts(int width, int height, double frameCopyMs) {
  win::MemoryDc canvas24, canvas32;
  auto* bits24 = static_cast<uint8_t*>(canvas24.CreateDib(DibInfo(width, height, 24)));
  auto* bits32 = static_cast<uint8_t*>(canvas32.CreateDib(DibInfo(width, height, 32)));
  if (!bits24 || !bits32) return "canvas costs                unavailable: no DIB section\n";
  const size_t stride24 = ((static_cast<size_t>(width) * 3 + 3) / 4) * 4;
  const RECT all{0, 0, width, height};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

  // A 640 x 480 camera-sized picture, 32-bit.
  const int pw = 640, ph = 480;
  std::vector<uint8_t> picture(static_cast<size_t>(pw) * ph * 4);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 2560);
  const vcam::PictureView view{picture.data(), pw * 4, pw, ph, 4};
  vcam::PictureScaler scaler;
  std::vector<uint8_t> sample(stride24 * height);
  CURSORINFO cursor{};
  cursor.cbSize = sizeof cursor;
  // Without a pointer of its own (no window has set one) the program draws the arrow.
  if (!GetCursorInfo(&cursor) || !cursor.hCursor) cursor.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  const bool pointer = cursor.hCursor != nullptr;
  const int pointerWidth = GetSystemMetrics(SM_CXCURSOR);
  const int pointerHeight = GetSystemMetrics(SM_CYCURSOR);
  // The scene lock a frame takes around its layer walk is the process's own; a kernel mutex
  // beside it for comparison.
  const win::UniqueHandle kernelMutex(CreateMutexW(nullptr, FALSE, nullptr));
  win::NamedMutex sceneLock = win::NamedMutex::Create(nullptr);

  struct Pass {
    const char* name;
    std::function<void()> run;
  };
  const Pass passes[] = {
      {"clear 24-bit, FillRect", [&] { FillRect(canvas24.Dc(), &all, black); GdiFlush(); }},
      {"clear 24-bit, memset", [&] { std::memset(bits24, 0, stride24 * height); }},
      {"clear 32-bit, FillRect", [&] { FillRect(canvas32.Dc(), &all, black); GdiFlush(); }},
      {"GdiFlush alone", [&] { GdiFlush(); }},
      {"pointer, GetCursorInfo",
       [&] {
         CURSORINFO info{};
         info.cbSize = sizeof info;
         GetCursorInfo(&info);
       }},
      {"scene lock, take + release",
       [&] {
         sceneLock.lock();
         sceneLock.unlock();
       }},
      {"kernel mutex, wait + release",
       [&] {
         if (WaitForSingleObject(kernelMutex.Get(), INFINITE) == WAIT_OBJECT_0)
           ReleaseMutex(kernelMutex.Get());
       }},
      {"pointer, DrawIconEx",
       [&] {
         if (pointer)
           DrawIconEx(canvas24.Dc(), width / 2, height / 2, cursor.hCursor, pointerWidth,
                      pointerHeight, 0, nullptr, DI_NORMAL);
       }},
      {"24-bit canvas to sample",
       [&] { std::memcpy(sample.data(), bits24, sample.size()); }},
      {"32-bit to 24-bit, libyuv",
       [&] {
         libyuv::ARGBToRGB24(bits32, width * 4, bits24, static_cast<int>(stride24), width,
                             height);
       }},
      {"32-bit to 24-bit, BitBlt",
       [&] {
         BitBlt(canvas24.Dc(), 0, 0, width, height, canvas32.Dc(), 0, 0, SRCCOPY);
         GdiFlush();
       }},
      {"640x480 to full, planes 24",
       [&] { scaler.Draw(view, vcam::CanvasPixels{bits24, width, height}, all); }},
      {"640x480 to full, ARGB 32",
       [&] {
         libyuv::ARGBScale(picture.data(), pw * 4, pw, ph, bits32, width * 4, width, height,
                           libyuv::kFilterBox);
       }},
  };
  std::string report;
  for (const Pass& pass : passes) {
    const double ms = MedianMs(pass.run);
    char line[160];
    snprintf(line, sizeof line, "cost: %-27s median %.3f ms  %.1f frame copies\n", pass.name,
             ms, frameCopyMs > 0 ? ms / frameCopyMs : 0.0);
    report += line;
  }
  return report;
}

}  // namespace vexlo::tools
