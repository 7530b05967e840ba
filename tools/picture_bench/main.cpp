// picture_bench: what a huge picture costs the studio and the virtual camera, the way main
// decoded it before and the way it is decoded now. Each step runs in a process of its own,
// so its peak working set is its own:
//
//   before, studio:  the image dialog decoded the whole picture with GDI+ for its size
//   before, camera:  the layer decoded it with GDI+ and kept a 32-bit copy at its own size
//   after, studio:   the dialog reads the size from the file's header
//   after, camera:   the layer decodes once, scaled to at most 1920 x 1080 while decoding
//
// "shows" is the camera's time from the add until the layer is drawn into a 1920 x 1080
// canvas. The studio's own camera (its keep-alive graph) runs the camera step in the studio
// process too, so the studio's peak is its dialog's and then its camera's.
//
//   picture_bench --write FOLDER  writes the 8000 x 8000 pictures into FOLDER, where missing
//   picture_bench FOLDER [STEP...] every picture of FOLDER, through every step or the ones named
//   picture_bench --step STEP PATH

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <psapi.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gdi.h"
#include "overlay_image.h"
#include "overlay_rules.h"
#include "picture_decoder.h"
#include "picture_writers.h"

namespace {

double Seconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double WorkingSetMb(bool peak) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize) /
         (1024.0 * 1024.0);
}

// The composer's canvas: a 24-bit bottom-up DIB section with its locks and selection pen.
struct Canvas {
  Canvas() {
    dc = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = vexlo::win::DibInfo(1920, 1080, 24);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    original = SelectObject(dc, bitmap);
    graphics = Gdiplus::Graphics::FromHDC(dc);
    captureLock = CreateMutexW(nullptr, FALSE, nullptr);
    canvasLock = CreateMutexW(nullptr, FALSE, nullptr);
    pen = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
  }
  vcam::LayerDrawContext Context() const {
    vcam::LayerDrawContext context;
    context.canvasDc = dc;
    context.graphics = graphics;
    context.canvasBits = static_cast<BYTE*>(bits);
    context.width = 1920;
    context.height = 1080;
    context.captureLock = captureLock;
    context.canvasLock = canvasLock;
    context.selectionPen = pen;
    return context;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ original;
  void* bits = nullptr;
  Gdiplus::Graphics* graphics;
  HANDLE captureLock, canvasLock;
  HPEN pen;
};

// Main's dialog: a GDI+ decode of the whole picture for its width and height.
bool BeforeStudio(const std::wstring& path) {
  Gdiplus::Bitmap picture(path.c_str());
  return picture.GetLastStatus() == Gdiplus::Ok && picture.GetWidth() > 0;
}

// Main's layer: a GDI+ decode, a GDI bitmap of it on black, and the 32-bit copy at the
// picture's own size that the layer kept.
bool BeforeCamera(const std::wstring& path, std::vector<uint8_t>* kept) {
  Gdiplus::Bitmap picture(path.c_str());
  HBITMAP decoded = nullptr;
  if (picture.GetLastStatus() != Gdiplus::Ok ||
      picture.GetHBITMAP(Gdiplus::Color(0xFF000000), &decoded) != Gdiplus::Ok)
    return false;
  BITMAP shape{};
  GetObjectW(decoded, sizeof shape, &shape);
  BITMAPINFO info = vexlo::win::DibInfo(shape.bmWidth, -shape.bmHeight, 32);
  kept->resize(static_cast<size_t>(shape.bmWidth) * shape.bmHeight * 4);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, decoded, 0, shape.bmHeight, kept->data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(decoded);
  return rows == shape.bmHeight;
}

int RunStep(const std::wstring& step, const std::wstring& path) {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  Canvas canvas;
  const double base = WorkingSetMb(false);
  const double start = Seconds();
  bool ok = false;
  double decoded = 0.0;
  std::vector<uint8_t> kept;
  if (step == L"before-studio") {
    ok = BeforeStudio(path);
  } else if (step == L"after-studio") {
    ok = vexlo::picture::ReadPictureSize(path).status != vexlo::picture::ReadStatus::Unreadable;
  } else if (step == L"before-camera") {
    ok = BeforeCamera(path, &kept);
    decoded = Seconds() - start;
    ok = ok && kept.size() > 0;  // the layer drew from this copy; the drawing itself is cheap
  } else if (step == L"after-camera") {
    ImageLayerInfo record{};
    wcsncpy(record.Path, path.c_str(), kMaxPathChars - 1);
    record.Placement = LayerRect{0.2f, 0.2f, 0.3376f, 0.6f};  // the dialog's place for a square
    vcam::CImageLayer layer(record);
    decoded = Seconds() - start;
    layer.Draw(canvas.Context(), false);
    ok = layer.Decoded();
  }
  const double elapsed = Seconds() - start;
  std::printf("%-14ls %s  %7.2f s  decode %7.2f s  peak %7.1f MB  added %7.1f MB  kept %6.1f MB\n",
              step.c_str(), ok ? "ok  " : "FAIL", elapsed, decoded, WorkingSetMb(true),
              WorkingSetMb(true) - base, WorkingSetMb(false) - base);
  std::fflush(stdout);
  return ok ? 0 : 1;
}

void RunChild(const std::wstring& step, const std::wstring& path) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --step " + step + L" \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::printf("%-14ls could not start\n", step.c_str());
    return;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

constexpr uint32_t kSide = 8000;

// A vertical gradient from blue to orange under a soft checkerboard, as red, green, blue
// values of 0 to 1.
void Colour(uint32_t x, uint32_t y, double rgb[3]) {
  static constexpr double kTop[3] = {0x20 / 255.0, 0x50 / 255.0, 0xC0 / 255.0};
  static constexpr double kBottom[3] = {0xF0 / 255.0, 0xA0 / 255.0, 0x30 / 255.0};
  const double along = static_cast<double>(y) / (kSide - 1);
  const double checker = 0.8 + 0.2 * std::sin(x * 0.2) * std::sin(y * 0.2);
  for (int i = 0; i < 3; ++i) rgb[i] = (kTop[i] + (kBottom[i] - kTop[i]) * along) * checker;
}

// Samples of LAYOUT's kind: 8 or 16 bits, red-green-blue or blue-green-red(-unused).
void FillRow(uint32_t y, uint8_t* row, int bytesPerSample, bool bgr, int channels) {
  for (uint32_t x = 0; x < kSide; ++x) {
    double rgb[3];
    Colour(x, y, rgb);
    for (int i = 0; i < 3; ++i) {
      const double value = rgb[bgr ? 2 - i : i];
      uint8_t* sample = row + (size_t(x) * channels + i) * bytesPerSample;
      if (bytesPerSample == 2) {
        const auto wide = static_cast<uint16_t>(value * 65535.0 + 0.5);
        sample[0] = static_cast<uint8_t>(wide >> 8);
        sample[1] = static_cast<uint8_t>(wide);
      } else {
        sample[0] = static_cast<uint8_t>(value * 255.0 + 0.5);
      }
    }
  }
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int WritePictures(const std::wstring& folder) {
  namespace w = vexlo::picture_writers;
  CreateDirectoryW(folder.c_str(), nullptr);
  bool ok = true;
  for (int depth : {8, 16}) {
    const std::wstring path = folder + (depth == 8 ? L"\\huge8.png" : L"\\huge16.png");
    if (Exists(path)) continue;
    w::PngLayout layout;
    layout.width = layout.height = kSide;
    layout.bitDepth = depth;
    ok = w::WritePng(path, layout, [depth](uint32_t y, uint8_t* row) {
           FillRow(y, row, depth / 8, false, 3);
         }) && ok;
  }
  for (bool progressive : {false, true}) {
    const std::wstring path = folder + (progressive ? L"\\huge-progressive.jpg" : L"\\huge.jpg");
    if (Exists(path)) continue;
    w::JpegLayout layout;
    layout.width = layout.height = kSide;
    layout.progressive = progressive;
    ok = w::WriteJpeg(path, layout, [](uint32_t y, uint8_t* row) { FillRow(y, row, 1, false, 3); }) &&
         ok;
  }
  const std::wstring bmp = folder + L"\\huge.bmp";
  if (!Exists(bmp))
    ok = w::WriteBmp(bmp, kSide, kSide, 24, false,
                     [](uint32_t y, uint8_t* row) { FillRow(y, row, 1, true, 3); }) &&
         ok;
  return ok ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"--step") == 0) return RunStep(argv[2], argv[3]);
  if (argc == 3 && std::wcscmp(argv[1], L"--write") == 0) return WritePictures(argv[2]);
  if (argc < 2) {
    std::printf("usage: picture_bench --write FOLDER | FOLDER [STEP...] | --step STEP PATH\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  std::vector<std::wstring> steps(argv + 2, argv + argc);
  if (steps.empty()) steps = {L"before-studio", L"before-camera", L"after-studio", L"after-camera"};
  const wchar_t* names[] = {L"huge8.png", L"huge16.png", L"huge.jpg", L"huge-progressive.jpg",
                          L"huge.bmp"};
  for (const wchar_t* name : names) {
    const std::wstring path = folder + L"\\" + name;
    const auto size = vexlo::picture::ReadPictureSize(path);
    std::printf("\n%ls (%u x %u)\n", name, size.size.width, size.size.height);
    std::fflush(stdout);
    for (const std::wstring& step : steps) RunChild(step, path);
  }
  return 0;
}
