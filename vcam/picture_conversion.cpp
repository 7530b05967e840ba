#include "picture_conversion.h"

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

#include <algorithm>

namespace vcam {

namespace {

constexpr int kStripRows = 16;  // even: a strip never splits a pair of 4:2:0 rows

}  // namespace

PictureRows DibRows(BYTE* bits, uint32_t rowBytes, int32_t height, bool topDown) {
  if (!bits || height <= 0) return {};
  const ptrdiff_t stride = static_cast<ptrdiff_t>(rowBytes);
  if (topDown) return {bits, stride};
  return {bits + (static_cast<ptrdiff_t>(height) - 1) * stride, -stride};
}

bool PictureConverter::Convert(PictureRows canvas, int32_t width, int32_t height,
                               PixelFormat format, bool rgb32TopDown, BYTE* target,
                               uint32_t targetBytes) {
  if (!canvas.top || !target || width <= 0 || height <= 0 || format == PixelFormat::Rgb24)
    return false;
  if ((NeedsEvenWidth(format) && width % 2) || (NeedsEvenHeight(format) && height % 2))
    return false;
  if (targetBytes < ImageSizeFor(format, width, height)) return false;
  const int srcStride = static_cast<int>(canvas.stride);
  const size_t lumaBytes = static_cast<size_t>(width) * height;
  switch (format) {
    case PixelFormat::Rgb24:
      return false;
    case PixelFormat::Rgb32: {
      const PictureRows out = DibRows(target, static_cast<uint32_t>(width) * 4, height, rgb32TopDown);
      return libyuv::RGB24ToARGB(canvas.top, srcStride, out.top, static_cast<int>(out.stride),
                                 width, height) == 0;
    }
    case PixelFormat::I420: {
      BYTE* u = target + lumaBytes;
      BYTE* v = u + lumaBytes / 4;
      return libyuv::RGB24ToI420(canvas.top, srcStride, target, width, u, width / 2, v,
                                 width / 2, width, height) == 0;
    }
    case PixelFormat::Yuy2:
    case PixelFormat::Nv12:
      break;
  }
  const int stripStride = width * 4;
  m_strip.resize(static_cast<size_t>(stripStride) * kStripRows);
  for (int y = 0; y < height; y += kStripRows) {
    const int rows = std::min(kStripRows, height - y);
    const BYTE* source = canvas.top + static_cast<ptrdiff_t>(y) * canvas.stride;
    if (libyuv::RGB24ToARGB(source, srcStride, m_strip.data(), stripStride, width, rows) != 0)
      return false;
    int result = 0;
    if (format == PixelFormat::Yuy2) {
      result = libyuv::ARGBToYUY2(m_strip.data(), stripStride,
                                  target + static_cast<size_t>(y) * width * 2, width * 2, width,
                                  rows);
    } else {
      BYTE* uv = target + lumaBytes + static_cast<size_t>(y / 2) * width;
      result = libyuv::ARGBToNV12(m_strip.data(), stripStride,
                                  target + static_cast<size_t>(y) * width, width, uv, width,
                                  width, rows);
    }
    if (result != 0) return false;
  }
  return true;
}

}  // namespace vcam
