#pragma once
// Picture files written row by row, for the decoder's tests and the picture benchmark: PNG
// (libpng, every colour type, 8 or 16 bits, optionally interlaced), JPEG (libjpeg, gray or
// colour, baseline or progressive) and uncompressed BMP (24 or 32 bits, either way up).

#include <png.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexlo::picture_writers {

// Fills row Y, top-down, in the file's own sample layout.
using RowFill = std::function<void(uint32_t y, uint8_t* row)>;

struct PngLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;  // 16-bit samples are big-endian, as the file stores them
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;  // tRNS: the alpha of the first palette entries
};
bool WritePng(const std::wstring& path, const PngLayout& layout, const RowFill& fill);

struct JpegLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  int components = 3;  // 3: red, green, blue rows; 1: gray
  int quality = 90;
  bool progressive = false;
};
// libjpeg ends the process on an error it meets, which only a full disk would cause here.
bool WriteJpeg(const std::wstring& path, const JpegLayout& layout, const RowFill& fill);

// Rows of blue, green, red (and an unused fourth byte at 32 bits).
bool WriteBmp(const std::wstring& path, uint32_t width, uint32_t height, int bitsPerPixel,
              bool topDown, const RowFill& fill);

}  // namespace vexlo::picture_writers
