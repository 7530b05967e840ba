#include "transparent_copy.h"

namespace vcam {

namespace {

// A bitmap selected into a memory DC of its own, released with it.
class MemoryBitmap {
 public:
  MemoryBitmap(HDC like, HBITMAP bitmap) : m_bitmap(bitmap) {
    m_dc = CreateCompatibleDC(like);
    if (m_dc && m_bitmap) m_original = SelectObject(m_dc, m_bitmap);
  }
  ~MemoryBitmap() {
    if (m_dc) {
      if (m_original) SelectObject(m_dc, m_original);
      DeleteDC(m_dc);
    }
    if (m_bitmap) DeleteObject(m_bitmap);
  }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  bool Ready() const { return m_dc && m_bitmap && m_original; }
  HDC Dc() const { return m_dc; }

 private:
  HBITMAP m_bitmap = nullptr;
  HDC m_dc = nullptr;
  HGDIOBJ m_original = nullptr;
};

}  // namespace

void TransparentCopy(HDC destination, int x, int y, int width, int height, HDC source,
                     int sourceX, int sourceWidth, int sourceHeight, COLORREF key) {
  if (!destination || !source || width <= 0 || height <= 0) return;
  MemoryBitmap colour(destination, CreateCompatibleBitmap(destination, width, height));
  MemoryBitmap mask(destination, CreateBitmap(width, height, 1, 1, nullptr));
  if (!colour.Ready() || !mask.Ready()) return;

  if (sourceWidth == width && sourceHeight == height) {
    BitBlt(colour.Dc(), 0, 0, width, height, source, sourceX, 0, SRCCOPY);
  } else {
    StretchBlt(colour.Dc(), 0, 0, width, height, source, sourceX, 0, sourceWidth, sourceHeight,
               SRCCOPY);
  }

  // Colour to monochrome: pixels of the background colour become 1, all others 0.
  SetBkColor(colour.Dc(), key);
  BitBlt(mask.Dc(), 0, 0, width, height, colour.Dc(), 0, 0, SRCCOPY);

  // Monochrome to colour maps 1 to the background colour and 0 to the text colour: the key
  // pixels of the colour copy turn black, the others stay.
  SetBkColor(colour.Dc(), RGB(0, 0, 0));
  SetTextColor(colour.Dc(), RGB(255, 255, 255));
  BitBlt(colour.Dc(), 0, 0, width, height, mask.Dc(), 0, 0, SRCAND);

  // The destination keeps its key-pixel places and is cleared elsewhere, then takes the
  // colour copy there.
  const COLORREF oldBack = SetBkColor(destination, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(destination, RGB(0, 0, 0));
  BitBlt(destination, x, y, width, height, mask.Dc(), 0, 0, SRCAND);
  BitBlt(destination, x, y, width, height, colour.Dc(), 0, 0, SRCPAINT);
  SetBkColor(destination, oldBack);
  SetTextColor(destination, oldText);
}

}  // namespace vcam
