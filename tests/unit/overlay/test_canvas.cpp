#include "test_canvas.h"

#include <cstring>

#include "child_process.h"

namespace vcam::test {

void StartGdiplus() {
  static ULONG_PTR token = 0;
  if (token) return;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
}

TestCanvas::TestCanvas(int32_t width, int32_t height)
    : m_width(width), m_height(height), m_stride((static_cast<size_t>(width) * 3 + 3) & ~size_t{3}) {
  StartGdiplus();
  m_dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_bits = static_cast<BYTE*>(bits);
  m_original = SelectObject(m_dc, m_bitmap);
  SetStretchBltMode(m_dc, HALFTONE);
  m_graphics = Gdiplus::Graphics::FromHDC(m_dc);
  m_captureLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_canvasLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_pen = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
}

TestCanvas::~TestCanvas() {
  delete m_graphics;
  SelectObject(m_dc, m_original);
  DeleteObject(m_bitmap);
  DeleteDC(m_dc);
  CloseHandle(m_captureLock);
  CloseHandle(m_canvasLock);
  DeleteObject(m_pen);
}

LayerDrawContext TestCanvas::Context(bool selectionShown) const {
  LayerDrawContext context;
  context.canvasDc = m_dc;
  context.graphics = m_graphics;
  context.canvasBits = m_bits;
  context.width = m_width;
  context.height = m_height;
  context.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  context.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  context.captureLock = m_captureLock;
  context.canvasLock = m_canvasLock;
  context.selectionPen = m_pen;
  context.selectionShown = selectionShown;
  return context;
}

void TestCanvas::Fill(COLORREF colour) {
  for (int32_t y = 0; y < m_height; ++y) {
    BYTE* row = m_bits + m_stride * y;
    for (int32_t x = 0; x < m_width; ++x) {
      row[x * 3] = GetBValue(colour);
      row[x * 3 + 1] = GetGValue(colour);
      row[x * 3 + 2] = GetRValue(colour);
    }
  }
}

COLORREF DibPixel(const BYTE* bits, int32_t width, int32_t height, int32_t x, int32_t y) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const BYTE* p = bits + stride * (height - 1 - y) + x * 3;
  return RGB(p[2], p[1], p[0]);
}

COLORREF TestCanvas::Pixel(int32_t x, int32_t y) const {
  GdiFlush();
  return DibPixel(m_bits, m_width, m_height, x, y);
}

std::vector<uint8_t> TestCanvas::Bytes() const {
  GdiFlush();
  return std::vector<uint8_t>(m_bits, m_bits + m_stride * m_height);
}

int64_t TestCanvas::CountOtherThan(COLORREF colour, RECT area) const {
  GdiFlush();
  int64_t n = 0;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      if (DibPixel(m_bits, m_width, m_height, x, y) != colour) ++n;
  return n;
}

int64_t TestCanvas::CountOutsideOtherThan(COLORREF colour, RECT area) const {
  const RECT all = {0, 0, m_width, m_height};
  return CountOtherThan(colour, all) - CountOtherThan(colour, area);
}

std::wstring MakeTempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + vexlo::test::UniqueName(L"overlay");
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

}  // namespace vcam::test
