#include "composer.h"

#include <objidl.h>  // PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <cstdlib>
#include <cstring>

#include "vcs_rules.h"

namespace vcam {

namespace {

// Made when the module loads, destroyed when it unloads (unless the composer has started:
// then the module stays until the process ends).
Composer g_composer;

}  // namespace

Composer& Composer::Instance() { return g_composer; }

Composer::Composer() {
  m_captureLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_canvasLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_selectionPen = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
  m_canvas.dc = CreateCompatibleDC(nullptr);
}

Composer::~Composer() {
  // Once started, the module is pinned and this runs only as the process ends, with the
  // pictures' objects still in use by GDI+: the process end frees them.
  if (m_started) return;
  if (m_canvas.dc) DeleteDC(m_canvas.dc);
  if (m_selectionPen) DeleteObject(m_selectionPen);
  if (m_canvasLock) CloseHandle(m_canvasLock);
  if (m_captureLock) CloseHandle(m_captureLock);
}

void Composer::Start() {
  CScopedLock lock(m_startLock);
  if (m_started) return;
  // The worker threads and pictures made from here on must not outlive the code.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&g_composer), &self);

  m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_screenHeight = GetSystemMetrics(SM_CYSCREEN);
  Gdiplus::GdiplusStartupInput input;  // version 1, with its background thread
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  m_sceneLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_preview = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kPreviewMemory,
                                                   vexlo::kPreviewMemorySize);
  m_started = true;
}

void Composer::ReleaseCanvasBitmap() {
  delete m_canvas.graphics;
  m_canvas.graphics = nullptr;
  if (m_canvas.bitmap) {
    SelectObject(m_canvas.dc, m_canvas.originalBitmap);
    DeleteObject(m_canvas.bitmap);
  }
  m_canvas.bitmap = nullptr;
  m_canvas.originalBitmap = nullptr;
  m_canvas.bits = nullptr;
  m_canvas.imageSize = 0;
}

void Composer::SetUpCanvas(const BITMAPINFOHEADER& source) {
  CScopedLock lock(m_frameLock);
  if (!m_canvas.dc) return;
  ReleaseCanvasBitmap();

  BITMAPINFO info{};
  info.bmiHeader = source;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biCompression = BI_RGB;
  // 24-bit pictures carry no colour table; a count here would make GDI read one.
  info.bmiHeader.biClrUsed = 0;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(m_canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

  const int32_t width = source.biWidth;
  const int32_t height = std::abs(source.biHeight);
  if (width != m_canvas.width || height != m_canvas.height || !m_canvas.clearBrush) {
    if (m_canvas.clearBrush) DeleteObject(m_canvas.clearBrush);
    m_canvas.clearBrush = CreateSolidBrush(RGB(0, 0, 0));
  }
  m_canvas.header = info.bmiHeader;
  m_canvas.width = width;
  m_canvas.height = height;
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return;  // no picture: frames keep their samples' old contents
  }
  m_canvas.bitmap = bitmap;
  m_canvas.bits = static_cast<BYTE*>(bits);
  m_canvas.imageSize = Rgb24ImageSize(width, height);
  m_canvas.originalBitmap = SelectObject(m_canvas.dc, bitmap);
  SetStretchBltMode(m_canvas.dc, HALFTONE);
  m_canvas.graphics = Gdiplus::Graphics::FromHDC(m_canvas.dc);
}

bool Composer::ComposeInto(BYTE* target, uint32_t bytes) {
  CScopedLock lock(m_frameLock);
  if (!m_canvas.bits) return false;
  ComposeFrame();
  if (!target || bytes != m_canvas.imageSize) return false;
  std::memcpy(target, m_canvas.bits, bytes);
  return true;
}

void Composer::ComposeFrame() {
  const RECT all = {0, 0, m_canvas.width, m_canvas.height};
  FillRect(m_canvas.dc, &all, m_canvas.clearBrush);
  if (m_sceneLock) WaitForSingleObject(m_sceneLock, INFINITE);
  DrawLayers();
  if (m_sceneLock) ReleaseMutex(m_sceneLock);
  DrawPointer();
  GdiFlush();
}

void Composer::DrawLayers() {
  // The scene's layers, bottom to top, join here with the command worker, the capture
  // sources and the overlays. Until then no layer can be added: the scene is empty.
}

void Composer::DrawPointer() {
  CURSORINFO cursor{};
  cursor.cbSize = sizeof cursor;
  if (!GetCursorInfo(&cursor) || !cursor.hCursor) return;
  const SIZE size = {GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
  const RECT at = PointerRect(cursor.ptScreenPos, size, m_canvas.width, m_canvas.height,
                              m_screenWidth, m_screenHeight);
  const int w = at.right - at.left;
  const int h = at.bottom - at.top;
  // DrawIconEx takes a zero size as "the cursor's own size": a pointer shrunk to nothing is
  // left out instead.
  if (w <= 0 || h <= 0) return;
  DrawIconEx(m_canvas.dc, at.left, at.top, cursor.hCursor, w, h, 0, nullptr, DI_NORMAL);
}

void Composer::WritePreview(const BITMAPINFOHEADER& header, const BYTE* picture,
                            uint32_t bytes) {
  PreviewMemory* preview = Preview();
  if (!preview) return;
  preview->Header = header;
  const uint32_t fit = PreviewPictureBytes(bytes, static_cast<uint32_t>(kPreviewPixelBytes));
  if (picture && fit) std::memcpy(preview->Pixels, picture, fit);
}

}  // namespace vcam
