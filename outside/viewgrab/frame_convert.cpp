#include "frame_convert.h"

#include <cstring>

namespace viewgrab {

namespace {

uint8_t Clamp(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The published row that source row `row` (counted from the first in memory) lands in.
uint8_t* TargetRow(const InputFormat& format, uint8_t* target, int row) {
  const int fromBottom = format.bottomUp ? row : format.height - 1 - row;
  return target + DibStride(format.width, 24) * static_cast<size_t>(fromBottom);
}

void PutPixel(uint8_t* out, Bgr pixel) {
  out[0] = pixel.b;
  out[1] = pixel.g;
  out[2] = pixel.r;
}

void ConvertRgb(const InputFormat& format, const uint8_t* source, uint8_t* target,
                int bytesPerPixel) {
  const size_t sourceStride = DibStride(format.width, bytesPerPixel * 8);
  for (int row = 0; row < format.height; ++row) {
    const uint8_t* in = source + sourceStride * static_cast<size_t>(row);
    uint8_t* out = TargetRow(format, target, row);
    if (bytesPerPixel == 3) {
      std::memcpy(out, in, static_cast<size_t>(format.width) * 3);
      continue;
    }
    for (int x = 0; x < format.width; ++x, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

void ConvertYuy2(const InputFormat& format, const uint8_t* source, uint8_t* target) {
  const size_t sourceStride = static_cast<size_t>(format.width) * 2;
  for (int row = 0; row < format.height; ++row) {
    const uint8_t* in = source + sourceStride * static_cast<size_t>(row);
    uint8_t* out = TargetRow(format, target, row);
    for (int x = 0; x < format.width; x += 2, in += 4, out += 6) {
      PutPixel(out, YuvToBgr(in[0], in[1], in[3]));
      PutPixel(out + 3, YuvToBgr(in[2], in[1], in[3]));
    }
  }
}

// 4:2:0 frames: a full-size Y plane and chroma at half width and height. The chroma of
// column x lies at uPlane[x / 2 * step] and vPlane[x / 2 * step] of its chroma row.
void ConvertPlanar(const InputFormat& format, const uint8_t* source, uint8_t* target) {
  const size_t w = static_cast<size_t>(format.width);
  const size_t h = static_cast<size_t>(format.height);
  const uint8_t* chroma = source + w * h;
  const uint8_t* uPlane;
  const uint8_t* vPlane;
  size_t chromaStride;
  size_t step;
  if (format.layout == PixelLayout::Nv12) {
    uPlane = chroma;
    vPlane = chroma + 1;
    chromaStride = w;
    step = 2;
  } else {
    const size_t planeBytes = (w / 2) * (h / 2);
    const bool vFirst = format.layout == PixelLayout::Yv12;
    uPlane = vFirst ? chroma + planeBytes : chroma;
    vPlane = vFirst ? chroma : chroma + planeBytes;
    chromaStride = w / 2;
    step = 1;
  }
  for (int row = 0; row < format.height; ++row) {
    const uint8_t* y = source + w * static_cast<size_t>(row);
    const size_t chromaRow = chromaStride * static_cast<size_t>(row / 2);
    const uint8_t* u = uPlane + chromaRow;
    const uint8_t* v = vPlane + chromaRow;
    uint8_t* out = TargetRow(format, target, row);
    for (size_t x = 0; x < w; x += 2, out += 6) {
      const size_t c = (x / 2) * step;
      PutPixel(out, YuvToBgr(y[x], u[c], v[c]));
      PutPixel(out + 3, YuvToBgr(y[x + 1], u[c], v[c]));
    }
  }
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
