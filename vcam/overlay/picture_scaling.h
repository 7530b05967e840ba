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
//
// Each colour is scaled as a plane of its own: libyuv's plane scaler keeps flat colours
// exact, where its 32-bit pixel scaler darkens them by up to two levels. Only targets far
// larger than the canvas, which the plane scaler would have to make whole, go through the
// 32-bit scaler, which makes just the visible part.
class PictureScaler {
 public:
  // Stretches the whole picture into TARGET (canvas pixels, top-left origin, right and
  // bottom exclusive), clipped to the canvas. Draws nothing for an empty picture or target.
  // The caller flushes GDI first when the canvas was drawn on through GDI.
  void Draw(const PictureView& picture, const CanvasPixels& canvas, const RECT& target);

 private:
  // libyuv's limit on a scaled side.
  static constexpr int32_t kMaxSide = 32768;

  struct Placement {
    int32_t width = 0, height = 0;                 // the whole target
    int32_t clipX = 0, clipY = 0;                  // its visible part's offset in it
    int32_t visibleWidth = 0, visibleHeight = 0;
    uint8_t* canvasTop = nullptr;                  // the visible part's top-left canvas pixel
    ptrdiff_t canvasStride = 0;                    // to the canvas row below (negative)
  };

  void DrawByPlanes(const PictureView& picture, const Placement& at);
  void DrawClipped(const PictureView& picture, const Placement& at);
  bool SplitIntoPlanes(const PictureView& picture);
  bool ToArgb(const PictureView& picture);

  std::vector<uint8_t> m_sourcePlanes[3];  // blue, green, red at the picture's size
  std::vector<uint8_t> m_scaledPlanes[3];  // the same at the target's size
  std::vector<uint8_t> m_argb;             // the picture as 32-bit pixels, when it is not
};

}  // namespace vcam
