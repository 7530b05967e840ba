#include "transparent_copy.h"

namespace vcam {

void TransparentCopier::Release() {
  if (m_colourDc) {
    if (m_colourOriginal) SelectObject(m_colourDc, m_colourOriginal);
    DeleteDC(m_colourDc);
  }
  if (m_colour) DeleteObject(m_colour);
  if (m_maskDc) {
    if (m_maskOriginal) SelectObject(m_maskDc, m_maskOriginal);
    DeleteDC(m_maskDc);
  }
  if (m_mask) DeleteObject(m_mask);
  m_colourDc = m_maskDc = nullptr;
  m_colour = m_mask = nullptr;
  m_colourOriginal = m_maskOriginal = nullptr;
  m_width = m_height = m_bitsPerPixel = 0;
}

bool TransparentCopier::Fit(HDC destination, int width, int height) {
  // The colour bitmap is compatible with the destination: a destination of another depth
  // needs another one.
  const int bitsPerPixel = GetDeviceCaps(destination, BITSPIXEL) * GetDeviceCaps(destination, PLANES);
  if (m_colourDc && width <= m_width && height <= m_height && bitsPerPixel == m_bitsPerPixel) {
    return true;
  }
  Release();
  m_colourDc = CreateCompatibleDC(destination);
  m_maskDc = CreateCompatibleDC(destination);
  m_colour = CreateCompatibleBitmap(destination, width, height);
  m_mask = CreateBitmap(width, height, 1, 1, nullptr);
  if (m_colourDc && m_colour) m_colourOriginal = SelectObject(m_colourDc, m_colour);
  if (m_maskDc && m_mask) m_maskOriginal = SelectObject(m_maskDc, m_mask);
  if (!m_colourOriginal || !m_maskOriginal) {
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
  HDC colour = m_colourDc;
  HDC mask = m_maskDc;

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
