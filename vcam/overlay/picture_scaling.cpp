#include "picture_scaling.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/scale_argb.h>

#include <algorithm>

namespace vcam {

namespace {

size_t DibStride(int32_t width, int32_t bitCount) {
  return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

// libyuv addresses the whole scaled picture from its top-left pixel and writes only the
// clipped part of it; ORIGIN is that pixel's address as an integer, which may lie before
// the buffer when the target reaches past the canvas's top or left edge.
uint8_t* AddressOf(uintptr_t origin) { return reinterpret_cast<uint8_t*>(origin); }

}  // namespace

PictureView DibPicture(const BITMAPINFOHEADER& header, const void* bits) {
  const int32_t bitCount = header.biBitCount;
  if (!bits || header.biWidth <= 0 || header.biHeight == 0 ||
      header.biCompression != BI_RGB || (bitCount != 16 && bitCount != 24 && bitCount != 32))
    return {};
  PictureView view;
  view.width = header.biWidth;
  view.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  view.bytesPerPixel = bitCount / 8;
  const auto stride = static_cast<ptrdiff_t>(DibStride(view.width, bitCount));
  const auto* first = static_cast<const uint8_t*>(bits);
  if (header.biHeight < 0) {
    view.topRow = first;
    view.stride = stride;
  } else {
    view.topRow = first + stride * (view.height - 1);
    view.stride = -stride;
  }
  return view;
}

void PictureScaler::Draw(const PictureView& picture, const CanvasPixels& canvas,
                         const RECT& target) {
  if (!picture.topRow || picture.width <= 0 || picture.height <= 0 || !canvas.bits ||
      canvas.width <= 0 || canvas.height <= 0)
    return;
  const int32_t targetWidth = target.right - target.left;
  const int32_t targetHeight = target.bottom - target.top;
  if (targetWidth <= 0 || targetHeight <= 0) return;
  const int32_t left = std::max<int32_t>(target.left, 0);
  const int32_t top = std::max<int32_t>(target.top, 0);
  const int32_t right = std::min<int32_t>(target.right, canvas.width);
  const int32_t bottom = std::min<int32_t>(target.bottom, canvas.height);
  if (right <= left || bottom <= top) return;
  const int32_t visibleWidth = right - left;
  const int32_t visibleHeight = bottom - top;

  // The picture as 32-bit rows, which the scaler's fast paths take.
  const uint8_t* source = picture.topRow;
  ptrdiff_t sourceStride = picture.stride;
  if (picture.bytesPerPixel != 4) {
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    m_source.resize(stride * static_cast<size_t>(picture.height));
    const int converted =
        picture.bytesPerPixel == 3
            ? libyuv::RGB24ToARGB(picture.topRow, static_cast<int>(picture.stride),
                                  m_source.data(), static_cast<int>(stride), picture.width,
                                  picture.height)
        : picture.bytesPerPixel == 2
            ? libyuv::ARGB1555ToARGB(picture.topRow, static_cast<int>(picture.stride),
                                     m_source.data(), static_cast<int>(stride), picture.width,
                                     picture.height)
            : -1;
    if (converted != 0) return;
    source = m_source.data();
    sourceStride = static_cast<ptrdiff_t>(stride);
  }

  const size_t scaledStride = static_cast<size_t>(visibleWidth) * 4;
  m_scaled.resize(scaledStride * static_cast<size_t>(visibleHeight));
  const int32_t clipX = left - target.left;
  const int32_t clipY = top - target.top;
  const uintptr_t origin = reinterpret_cast<uintptr_t>(m_scaled.data()) -
                           static_cast<uintptr_t>(clipY) * scaledStride -
                           static_cast<uintptr_t>(clipX) * 4;
  if (libyuv::ARGBScaleClip(source, static_cast<int>(sourceStride), picture.width,
                            picture.height, AddressOf(origin), static_cast<int>(scaledStride),
                            targetWidth, targetHeight, clipX, clipY, visibleWidth,
                            visibleHeight, libyuv::kFilterBox) != 0)
    return;

  // Into the canvas: its row `top` (from the top) is bottom-up row height - 1 - top.
  const auto canvasStride = static_cast<ptrdiff_t>(DibStride(canvas.width, 24));
  uint8_t* canvasTop = canvas.bits + canvasStride * (canvas.height - 1 - top) +
                       static_cast<ptrdiff_t>(left) * 3;
  libyuv::ARGBToRGB24(m_scaled.data(), static_cast<int>(scaledStride), canvasTop,
                      static_cast<int>(-canvasStride), visibleWidth, visibleHeight);
}

}  // namespace vcam
