#include "pointer_stamp.h"

#include <algorithm>
#include <cstring>

#include "gdi.h"
#include "scoped_handle.h"

namespace vcam {

namespace {

int RowBytes(int width) { return static_cast<int>(vexlo::win::DibStride(width, 24)); }

// The cursor's picture as DrawIconEx leaves it on a WIDTH x HEIGHT 24-bit picture filled
// with FILL: its rows top-down, 3 * WIDTH bytes each. Empty when it could not be drawn.
std::vector<uint8_t> DrawnOn(HCURSOR cursor, int width, int height, uint8_t fill) {
  const BITMAPINFO info = vexlo::win::DibInfo(width, -height, 24);  // top-down
  vexlo::win::MemoryDc dc;
  auto* bits = static_cast<uint8_t*>(dc.CreateDib(info));
  if (!bits) return {};
  const int stride = RowBytes(width);
  std::memset(bits, fill, static_cast<size_t>(stride) * height);
  if (!DrawIconEx(dc.Dc(), 0, 0, cursor, width, height, 0, nullptr, DI_NORMAL)) return {};
  GdiFlush();
  std::vector<uint8_t> picture(static_cast<size_t>(width) * 3 * height);
  for (int row = 0; row < height; ++row)
    std::memcpy(picture.data() + static_cast<size_t>(row) * width * 3,
                bits + static_cast<size_t>(row) * stride, static_cast<size_t>(width) * 3);
  return picture;
}

// True when the cursor's colour picture carries an alpha channel that DrawIconEx blends with
// (a 32-bit picture with an alpha other than 0 somewhere).
bool HasAlpha(HCURSOR cursor) {
  ICONINFO icon{};
  if (!GetIconInfo(cursor, &icon)) return false;
  const vexlo::win::UniqueBitmap mask(icon.hbmMask);
  const vexlo::win::UniqueBitmap colour(icon.hbmColor);
  if (!colour) return false;
  BITMAP bitmap{};
  if (!GetObjectW(colour.Get(), sizeof bitmap, &bitmap) || bitmap.bmBitsPixel != 32)
    return false;
  BITMAPINFO info = vexlo::win::DibInfo(bitmap.bmWidth, -bitmap.bmHeight, 32);
  std::vector<uint32_t> pixels(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight);
  const vexlo::win::WindowDc screen(nullptr);
  if (pixels.empty() || !screen.Get() || !GetDIBits(screen.Get(), colour.Get(), 0, bitmap.bmHeight, pixels.data(),
                                   &info, DIB_RGB_COLORS))
    return false;
  return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

}  // namespace

bool PointerStamp::Prepare(HCURSOR cursor, int width, int height) {
  if (!cursor || width <= 0 || height <= 0) return false;
  if (cursor == m_cursor && width == m_width && height == m_height &&
      ++m_framesSinceMade < kRefreshFrames)
    return true;
  return Make(cursor, width, height);
}

bool PointerStamp::Make(HCURSOR cursor, int width, int height) {
  m_cursor = nullptr;
  m_width = m_height = 0;
  m_framesSinceMade = 0;
  const std::vector<uint8_t> black = DrawnOn(cursor, width, height, 0x00);
  const std::vector<uint8_t> white = DrawnOn(cursor, width, height, 0xFF);
  if (black.empty() || white.size() != black.size()) return false;
  const bool alpha = HasAlpha(cursor);
  m_rule.resize(black.size());
  m_value.resize(black.size());
  m_factor.resize(black.size());
  for (size_t i = 0; i < black.size(); ++i) {
    const uint8_t b = black[i], w = white[i];
    m_value[i] = b;
    m_factor[i] = 0;
    if (b == 0 && w == 0xFF) {
      m_rule[i] = Rule::Keep;
    } else if (b == w) {
      m_rule[i] = Rule::Cover;
    } else if (!alpha && w == static_cast<uint8_t>(b ^ 0xFF)) {
      m_rule[i] = Rule::Xor;
    } else if (w > b) {
      m_rule[i] = Rule::Blend;
      m_factor[i] = static_cast<uint8_t>(w - b);
    } else {
      // No rule of either kind of cursor gives this: take black's byte.
      m_rule[i] = Rule::Cover;
    }
  }
  m_cursor = cursor;
  m_width = width;
  m_height = height;
  return true;
}

void PointerStamp::Apply(uint8_t* bits, int canvasWidth, int canvasHeight, bool topDown, int x,
                         int y) const {
  if (!bits || m_width <= 0 || m_height <= 0) return;
  const int left = std::max(0, -x);
  const int right = std::min(m_width, canvasWidth - x);
  const int top = std::max(0, -y);
  const int bottom = std::min(m_height, canvasHeight - y);
  if (left >= right || top >= bottom) return;
  const int stride = RowBytes(canvasWidth);
  for (int row = top; row < bottom; ++row) {
    const int canvasRow = topDown ? y + row : canvasHeight - 1 - (y + row);
    uint8_t* to = bits + static_cast<size_t>(canvasRow) * stride + static_cast<size_t>(x + left) * 3;
    const size_t from = (static_cast<size_t>(row) * m_width + left) * 3;
    const size_t count = static_cast<size_t>(right - left) * 3;
    for (size_t i = 0; i < count; ++i, ++to) {
      const size_t at = from + i;
      switch (m_rule[at]) {
        case Rule::Keep: break;
        case Rule::Cover: *to = m_value[at]; break;
        case Rule::Xor: *to = static_cast<uint8_t>(*to ^ m_value[at]); break;
        case Rule::Blend:
          *to = static_cast<uint8_t>(m_value[at] + (*to * m_factor[at] + 127) / 255);
          break;
      }
    }
  }
}

}  // namespace vcam
