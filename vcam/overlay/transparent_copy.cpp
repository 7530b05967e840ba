#include "transparent_copy.h"

#include <algorithm>
#include <cstring>

namespace vcam {

void KeyedCopy(const PictureView& source, int sourceX, int sourceY, const CanvasPixels& canvas,
               int x, int y, int width, int height, COLORREF key) {
  if (!source.topRow || source.bytesPerPixel != 3 || !canvas.bits || width <= 0 ||
      height <= 0)
    return;
  // The part of the area that lies inside both pictures.
  const int left = std::max({0, -x, -sourceX});
  const int right = std::min({width, canvas.width - x, source.width - sourceX});
  const int top = std::max({0, -y, -sourceY});
  const int bottom = std::min({height, canvas.height - y, source.height - sourceY});
  if (left >= right || top >= bottom) return;

  const auto canvasStride = static_cast<ptrdiff_t>(vexlo::win::DibStride(canvas.width, 24));
  const uint8_t keyBlue = GetBValue(key), keyGreen = GetGValue(key), keyRed = GetRValue(key);
  const int count = right - left;
  for (int j = top; j < bottom; ++j) {
    const uint8_t* from = source.topRow + (sourceY + j) * source.stride + (sourceX + left) * 3;
    // The canvas is bottom-up: its top row is the last in memory.
    uint8_t* to = canvas.bits + (canvas.height - 1 - (y + j)) * canvasStride + (x + left) * 3;
    for (int i = 0; i < count; ++i, from += 3, to += 3) {
      if (from[0] != keyBlue || from[1] != keyGreen || from[2] != keyRed) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
      }
    }
  }
}

void TransparentCopier::Release() {
  m_colour.Reset();
  m_mask.Reset();
  m_width = m_height = m_bitsPerPixel = 0;
}

bool TransparentCopier::Fit(HDC destination, int width, int height) {
  // The colour bitmap is compatible with the destination: a destination of another depth
  // needs another one.
  const int bitsPerPixel = GetDeviceCaps(destination, BITSPIXEL) * GetDeviceCaps(destination, PLANES);
  if (m_colour && width <= m_width && height <= m_height && bitsPerPixel == m_bitsPerPixel) {
    return true;
  }
  Release();
  if (!m_colour.Select(vexlo::win::UniqueBitmap(CreateCompatibleBitmap(destination, width, height)),
                       destination) ||
      !m_mask.Select(vexlo::win::UniqueBitmap(CreateBitmap(width, height, 1, 1, nullptr)),
                     destination)) {
    Release();
    return false;
  }
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
  return true;
}

void TransparentCopier::Copy(HDC destination, int x, int y, int width, int height, HDC source,
                             int sourceX, int sourceWidth, int sourceHeight, COLORREF key) {
  if (!destination || !source || width <= 0 || height <= 0) return;
  if (!Fit(destination, width, height)) return;
  // Only the top-left width x height of the kept bitmaps take part.
  HDC colour = m_colour.Dc();
  HDC mask = m_mask.Dc();

  if (sourceWidth == width && sourceHeight == height) {
    BitBlt(colour, 0, 0, width, height, source, sourceX, 0, SRCCOPY);
  } else {
    StretchBlt(colour, 0, 0, width, height, source, sourceX, 0, sourceWidth, sourceHeight,
               SRCCOPY);
  }

  // Colour to monochrome: pixels of the background colour become 1, all others 0.
  SetBkColor(colour, key);
  BitBlt(mask, 0, 0, width, height, colour, 0, 0, SRCCOPY);

  // Monochrome to colour maps 1 to the background colour and 0 to the text colour: the key
  // pixels of the colour copy turn black, the others stay.
  SetBkColor(colour, RGB(0, 0, 0));
  SetTextColor(colour, RGB(255, 255, 255));
  BitBlt(colour, 0, 0, width, height, mask, 0, 0, SRCAND);

  // The destination keeps its key-pixel places and is cleared elsewhere, then takes the
  // colour copy there.
  const COLORREF oldBack = SetBkColor(destination, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(destination, RGB(0, 0, 0));
  BitBlt(destination, x, y, width, height, mask, 0, 0, SRCAND);
  BitBlt(destination, x, y, width, height, colour, 0, 0, SRCPAINT);
  SetBkColor(destination, oldBack);
  SetTextColor(destination, oldText);
}

void TransparentCopy(HDC destination, int x, int y, int width, int height, HDC source,
                     int sourceX, int sourceWidth, int sourceHeight, COLORREF key) {
  TransparentCopier copier;
  copier.Copy(destination, x, y, width, height, source, sourceX, sourceWidth, sourceHeight, key);
}

}  // namespace vcam
