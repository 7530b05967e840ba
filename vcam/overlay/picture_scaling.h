#pragma once
// Stretching a picture into a rectangle of the canvas: bilinear, averaging whole areas when
// shrinking by more than half, through libyuv's SIMD scaler. The canvas is the composer's
// bottom-up 24-bit DIB; pictures are 16-bit (5-5-5), 24-bit or 32-bit blue-green-red rows.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vcam {

// A picture in memory, addressed from its top row whichever way its rows are stored.
struct PictureView {
  const uint8_t* topRow = nullptr;  // first byte of the top row
  ptrdiff_t stride = 0;             // bytes from one row to the row below (negative: bottom-up)
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;        // 2 (x-5-5-5), 3 or 4
};

// The pixels of an uncompressed 16-, 24- or 32-bit DIB (top-down when biHeight < 0, rows
// padded to 4 bytes); an empty view for any other header.
PictureView DibPicture(const BITMAPINFOHEADER& header, const void* bits);

// The composer's canvas bits: width x height, bottom-up, 24-bit rows padded to 4 bytes.
struct CanvasPixels {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// Draws pictures stretched into the canvas; keeps its working buffers between frames.
class PictureScaler {
 public:
  // Stretches the whole picture into TARGET (canvas pixels, top-left origin, right and
  // bottom exclusive), clipped to the canvas. Draws nothing for an empty picture or target.
  // The caller flushes GDI first when the canvas was drawn on through GDI.
  void Draw(const PictureView& picture, const CanvasPixels& canvas, const RECT& target);

 private:
  std::vector<uint8_t> m_source;  // the picture as 32-bit pixels, when it is not already
  std::vector<uint8_t> m_scaled;  // the visible part of the target as 32-bit pixels
};

}  // namespace vcam
