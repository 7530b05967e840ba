#pragma once
// The drawing surface of a per-pixel-alpha layered window: a premultiplied 32-bit top-down
// DIB section with a GDI+ Graphics drawing straight into its pixels, pushed to the screen
// with UpdateLayeredWindow(ULW_ALPHA).
//
//   CLayeredSurface surface;
//   if (!surface.IsReady()) surface.Create(background->GetWidth(), background->GetHeight());
//   if (Gdiplus::Graphics* g = surface.BeginFrame()) {   // cleared to transparent
//     g->DrawImage(background, 0, 0);
//     ...
//     surface.Push(m_hWnd, blend);                     // at the window's place and size
//   }
//
// The surface is made once and keeps its size: pushing never resizes the window, whose own
// size (cut to the surface) is what reaches the screen.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include "gdiplus_session.h"

#include <cstdint>
#include <memory>

#include "gdi.h"

class CLayeredSurface {
 public:
  CLayeredSurface() = default;
  ~CLayeredSurface();
  CLayeredSurface(const CLayeredSurface&) = delete;
  CLayeredSurface& operator=(const CLayeredSurface&) = delete;

  // Makes the surface; false (and nothing held) for a size of zero or when the section or
  // its Graphics cannot be made. A surface already made is kept: false.
  bool Create(int width, int height);
  bool IsReady() const { return m_graphics != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // The Graphics for a new frame, its pixels cleared to transparent; null when not ready.
  Gdiplus::Graphics* BeginFrame();
  // Pushes the pixels to window at its current screen place, at the window's own size cut
  // to the surface; gives the window the layered style first when it lacks it.
  bool Push(HWND window, const BLENDFUNCTION& blend);

  // Premultiplied BGRA pixel at (x, y), 0 outside; for checks.
  uint32_t PixelAt(int x, int y) const;

  // Source-over, constant alpha 255, per-pixel alpha: the blend of every skinned window.
  static BLENDFUNCTION PerPixelAlphaBlend();

 private:
  vexlo::win::MemoryDc m_canvas;
  uint32_t* m_pixels = nullptr;
  int m_width = 0;
  int m_height = 0;
  std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
  std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

