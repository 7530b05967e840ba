#pragma once
// The row size of an uncompressed DIB, on its own so that code without windows.h (frame
// layouts, header checks) can use it.

#include <cstdint>

namespace vexlo::win {

// Bytes per row of a DIB of this width and bit depth (rows start at multiples of 4 bytes).
// Worked out in 64 bits: any width and depth a BITMAPINFOHEADER can hold fits.
constexpr uint64_t DibStride(int64_t width, int64_t bitsPerPixel) {
  return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32) * 4;
}

}  // namespace vexlo::win
