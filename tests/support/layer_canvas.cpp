#include "layer_canvas.h"

#include <cstring>

#include "child_process.h"
#include "gdi.h"

namespace vcam::test {

TestCanvas::TestCanvas(int32_t width, int32_t height)
    : m_width(width), m_height(height), m_stride(vexlo::win::DibStride(width, 24)) {
  m_bits = static_cast<BYTE*>(m_canvas.CreateDib(vexlo::win::DibInfo(width, height, 24)));
  SetStretchBltMode(m_canvas.Dc(), HALFTONE);
  m_graphics = Gdiplus::Graphics::FromHDC(m_canvas.Dc());
  m_captureLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_canvasLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_pen = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
}

TestCanvas::~TestCanvas() {
  delete m_graphics;
  CloseHandle(m_captureLock);
  CloseHandle(m_canvasLock);
  DeleteObject(m_pen);
}

LayerDrawContext TestCanvas::Context(bool selectionShown) const {
  LayerDrawContext context;
  context.canvasDc = m_canvas.Dc();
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
  GdiFlush();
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
  const BYTE* p = bits + vexlo::win::DibStride(width, 24) * (height - 1 - y) + x * 3;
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
