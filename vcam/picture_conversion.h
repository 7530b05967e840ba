#pragma once
// The composed picture (24-bit BGR, the canvas) turned into the pixel format a client asked
// for, once per frame, straight into the sample: RGB32, or YUY2, NV12 and I420 in BT.601
// limited range (luma 16 to 235), as webcams deliver them. libyuv does the work.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "output_formats.h"

namespace vcam {

// A picture in memory: its top row and the signed distance from one row to the next (negative
// for bottom-up rows).
struct PictureRows {
  BYTE* top = nullptr;
  ptrdiff_t stride = 0;
};
// The rows of a DIB of WIDTH x HEIGHT rows of ROWBYTES, bottom-up unless TOPDOWN.
PictureRows DibRows(BYTE* bits, uint32_t rowBytes, int32_t height, bool topDown);

class PictureConverter {
 public:
  // Converts CANVAS (a 24-bit picture of width x height) into TARGET, which must hold
  // ImageSizeFor(format, width, height) bytes (TARGETBYTES says how many it holds). RGB32
  // rows go in the order RGB32TOPDOWN says; YUV planes are top-down, as the formats are.
  // False, and nothing written, for RGB24 (the canvas's own format: a copy), a size that
  // the format cannot take, or a target too small.
  bool Convert(PictureRows canvas, int32_t width, int32_t height, PixelFormat format,
               bool rgb32TopDown, BYTE* target, uint32_t targetBytes);

 private:
  // Rows go through a small 32-bit strip that stays in the cache: a whole 32-bit picture
  // between the passes would cost a frame's worth of memory traffic twice more.
  std::vector<uint8_t> m_strip;
};

}  // namespace vcam
