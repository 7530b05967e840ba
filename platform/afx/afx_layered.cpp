#include "afx_layered.h"

#include <algorithm>
#include <cstring>

CLayeredSurface::~CLayeredSurface() {
  // The Graphics and the Bitmap use the section's pixels: they go before the section.
  m_graphics.reset();
  m_bitmap.reset();
}

bool CLayeredSurface::Create(int width, int height) {
  if (IsReady() || width <= 0 || height <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: row 0 is the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * 4u * static_cast<DWORD>(height);
  vexlo::win::MemoryDc canvas;
  void* bits = canvas.CreateDib(info);
  if (bits == nullptr) return false;
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                  static_cast<BYTE*>(bits));
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return false;
  auto graphics = std::make_unique<Gdiplus::Graphics>(bitmap.get());
  if (graphics->GetLastStatus() != Gdiplus::Ok) return false;
  m_canvas = std::move(canvas);
  m_pixels = static_cast<uint32_t*>(bits);
  m_width = width;
  m_height = height;
  m_bitmap = std::move(bitmap);
  m_graphics = std::move(graphics);
  return true;
}

Gdiplus::Graphics* CLayeredSurface::BeginFrame() {
  if (!IsReady()) return nullptr;
  ::GdiFlush();
  std::memset(m_pixels, 0, static_cast<size_t>(m_width) * 4u * static_cast<size_t>(m_height));
  return m_graphics.get();
}

bool CLayeredSurface::Push(HWND window, const BLENDFUNCTION& blend) {
  if (!IsReady() || window == nullptr) return false;
  m_graphics->Flush(Gdiplus::FlushIntentionSync);
  ::GdiFlush();
  const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  if ((exStyle & WS_EX_LAYERED) == 0) ::SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  RECT rect{};
  ::GetWindowRect(window, &rect);
  POINT place{rect.left, rect.top};
  SIZE size{std::min<LONG>(rect.right - rect.left, m_width), std::min<LONG>(rect.bottom - rect.top, m_height)};
  if (size.cx <= 0 || size.cy <= 0) return false;
  POINT origin{0, 0};
  BLENDFUNCTION blendCopy = blend;
  vexlo::win::WindowDc screen(nullptr);
  return ::UpdateLayeredWindow(window, screen.Get(), &place, &size, m_canvas.Dc(), &origin, 0, &blendCopy,
                               ULW_ALPHA) != FALSE;
}

uint32_t CLayeredSurface::PixelAt(int x, int y) const {
  if (!IsReady() || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  m_graphics->Flush(Gdiplus::FlushIntentionSync);
  return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

BLENDFUNCTION CLayeredSurface::PerPixelAlphaBlend() { return BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}; }
