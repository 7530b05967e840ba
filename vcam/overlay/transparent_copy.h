#pragma once
// A colour-keyed copy built from plain GDI raster operations: pixels of the source that
// equal the key colour leave the destination as it is, all others replace it.

#include <windows.h>

#include "gdi.h"
#include "picture_scaling.h"

namespace vcam {

// The same colour-keyed copy, unstretched, straight between the bits of a 24-bit picture and
// the canvas: the pixel at (sourceX + i, sourceY + j) of the source (top-left origin) goes to
// (x + i, y + j) of the canvas unless it equals the key, for 0 <= i < width, 0 <= j < height.
// Pixels that fall outside either picture are left out. One pass over the area, where the
// raster operations above take five. The caller flushes GDI first when the canvas was drawn
// on through GDI.
void KeyedCopy(const PictureView& source, int sourceX, int sourceY, const CanvasPixels& canvas,
               int x, int y, int width, int height, COLORREF key);

// Copies the source area (sourceX, 0, sourceWidth x sourceHeight) to the destination
// rectangle (x, y, width x height), stretched when the sizes differ. Nothing happens for an
// empty rectangle or when GDI cannot make the temporary bitmaps.
void TransparentCopy(HDC destination, int x, int y, int width, int height, HDC source,
                     int sourceX, int sourceWidth, int sourceHeight, COLORREF key);

// The same copy, keeping its colour and mask bitmaps from one call to the next: making and
// releasing them costs about as much as the raster operations themselves. They are made
// anew only when a copy needs more room or another destination format.
class TransparentCopier {
 public:
  TransparentCopier() = default;
  TransparentCopier(const TransparentCopier&) = delete;
  TransparentCopier& operator=(const TransparentCopier&) = delete;

  void Copy(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceWidth, int sourceHeight, COLORREF key);
  void Release();

 private:
  bool Fit(HDC destination, int width, int height);

  vexlo::win::MemoryDc m_colour;
  vexlo::win::MemoryDc m_mask;  // monochrome
  int m_width = 0;
  int m_height = 0;
  int m_bitsPerPixel = 0;
};

}  // namespace vcam
