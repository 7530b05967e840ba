#include "frame_convert.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>

#include <cstring>
#include <vector>

namespace viewgrab {

namespace {

uint8_t Clamp(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Where the converters write: the published frame addressed from its top row, so that a
// top-down source lands the right way up in the bottom-up frame.
struct TargetRows {
  uint8_t* top;
  int stride;  // negative: the row below lies before in memory
};
TargetRows TopDownTarget(const InputFormat& format, uint8_t* target) {
  const auto stride = static_cast<int>(DibStride(format.width, 24));
  return {target + static_cast<size_t>(stride) * static_cast<size_t>(format.height - 1), -stride};
}

void ConvertRgb(const InputFormat& format, const uint8_t* source, uint8_t* target,
                int bytesPerPixel) {
  const auto sourceStride = static_cast<int>(DibStride(format.width, bytesPerPixel * 8));
  // A bottom-up source already has the published row order.
  const TargetRows rows = format.bottomUp
                              ? TargetRows{target, static_cast<int>(DibStride(format.width, 24))}
                              : TopDownTarget(format, target);
  if (bytesPerPixel == 3) {
    libyuv::CopyPlane(source, sourceStride, rows.top, rows.stride, format.width * 3,
                      format.height);
  } else {
    libyuv::ARGBToRGB24(source, sourceStride, rows.top, rows.stride, format.width,
                        format.height);
  }
}

// YUY2 has no direct path to 24-bit pixels: each row goes through one 32-bit row.
void ConvertYuy2(const InputFormat& format, const uint8_t* source, uint8_t* target) {
  const int sourceStride = format.width * 2;
  const TargetRows rows = TopDownTarget(format, target);
  std::vector<uint8_t> row(static_cast<size_t>(format.width) * 4);
  for (int y = 0; y < format.height; ++y) {
    libyuv::YUY2ToARGB(source + static_cast<size_t>(sourceStride) * y, sourceStride, row.data(),
                       format.width * 4, format.width, 1);
    libyuv::ARGBToRGB24(row.data(), format.width * 4, rows.top + static_cast<ptrdiff_t>(rows.stride) * y,
                        rows.stride, format.width, 1);
  }
}

// 4:2:0 frames: a full-size Y plane and chroma at half width and height, interleaved
// (NV12) or as two planes (I420: U first, YV12: V first).
void ConvertPlanar(const InputFormat& format, const uint8_t* source, uint8_t* target) {
  const int w = format.width;
  const int h = format.height;
  const uint8_t* chroma = source + static_cast<size_t>(w) * h;
  const TargetRows rows = TopDownTarget(format, target);
  if (format.layout == PixelLayout::Nv12) {
    libyuv::NV12ToRGB24(source, w, chroma, w, rows.top, rows.stride, w, h);
    return;
  }
  const size_t planeBytes = static_cast<size_t>(w / 2) * static_cast<size_t>(h / 2);
  const bool vFirst = format.layout == PixelLayout::Yv12;
  const uint8_t* u = vFirst ? chroma + planeBytes : chroma;
  const uint8_t* v = vFirst ? chroma : chroma + planeBytes;
  libyuv::I420ToRGB24(source, w, u, w / 2, v, w / 2, rows.top, rows.stride, w, h);
}

}  // namespace

Bgr YuvToBgr(int y, int u, int v) {
  const int c = 298 * (y - 16);
  const int d = u - 128;
  const int e = v - 128;
  return {Clamp((c + 516 * d + 128) >> 8), Clamp((c - 100 * d - 208 * e + 128) >> 8),
          Clamp((c + 409 * e + 128) >> 8)};
}

void ConvertFrame(const InputFormat& format, const uint8_t* source, uint8_t* target) {
  // Row padding of the published frame stays zero.
  const size_t stride = DibStride(format.width, 24);
  const size_t used = static_cast<size_t>(format.width) * 3;
  if (stride != used) {
    for (int row = 0; row < format.height; ++row)
      std::memset(target + stride * static_cast<size_t>(row) + used, 0, stride - used);
  }
  switch (format.layout) {
    case PixelLayout::Rgb24: ConvertRgb(format, source, target, 3); break;
    case PixelLayout::Rgb32: ConvertRgb(format, source, target, 4); break;
    case PixelLayout::Yuy2: ConvertYuy2(format, source, target); break;
    case PixelLayout::Nv12:
    case PixelLayout::I420:
    case PixelLayout::Yv12: ConvertPlanar(format, source, target); break;
  }
}

}  // namespace viewgrab
