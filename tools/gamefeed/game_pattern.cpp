#include "game_pattern.h"

#include <cwchar>

namespace gamefeed {

Rgb PictureColour(const Picture& picture, int x, int y, int width, int height) {
  switch (picture.fill) {
    case Fill::Solid:
      return picture.solid;
    case Fill::Gradient: {
      const int b = width > 1 ? x * 255 / (width - 1) : 0;
      const int g = height > 1 ? y * 255 / (height - 1) : 0;
      return {0x80, static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    }
    case Fill::Pattern:
    default: {
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      if (!bottom) return right ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
      return right ? Rgb{255, 255, 0} : Rgb{0, 0, 255};
    }
  }
}

bool FillPicture(const Picture& picture, uint8_t* pixels, int width, int height, int pitch,
                 int bytesPerPixel) {
  if (!pixels || width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4) ||
      pitch < width * bytesPerPixel) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* p = pixels + static_cast<size_t>(pitch) * y;
    for (int x = 0; x < width; ++x) {
      const Rgb c = PictureColour(picture, x, y, width, height);
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      if (bytesPerPixel == 4) p[3] = 255;
      p += bytesPerPixel;
    }
  }
  return true;
}

bool ParseColour(const wchar_t* text, Rgb* colour) {
  if (!text || std::wcslen(text) != 6) return false;
  unsigned value = 0;
  for (int i = 0; i < 6; ++i) {
    const wchar_t c = text[i];
    unsigned digit;
    if (c >= L'0' && c <= L'9') digit = c - L'0';
    else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
    else return false;
    value = value * 16 + digit;
  }
  *colour = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
             static_cast<uint8_t>(value)};
  return true;
}

}  // namespace gamefeed
