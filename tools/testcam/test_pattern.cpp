#include "test_pattern.h"

namespace testcam {

namespace {

constexpr CamFormat kFormats[] = {CamFormat::Rgb24, CamFormat::Rgb32, CamFormat::Yuy2,
                                  CamFormat::Nv12, CamFormat::I420};
constexpr FrameSize kSizes[] = {{320, 240}, {640, 480}, {176, 144}};

constexpr Rgb kBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                          {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};

size_t Stride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

uint8_t Clamp(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void FillRgb(int width, int height, long long frame, int bytesPerPixel, uint8_t* target) {
  const size_t stride = Stride(width, bytesPerPixel * 8);
  for (int row = 0; row < height; ++row) {
    uint8_t* out = target + stride * static_cast<size_t>(row);
    const int y = height - 1 - row;  // bottom-up
    for (int x = 0; x < width; ++x, out += bytesPerPixel) {
      const Rgb c = PatternColour(x, y, width, height, frame);
      out[0] = c.b;
      out[1] = c.g;
      out[2] = c.r;
      if (bytesPerPixel == 4) out[3] = 0;
    }
    for (size_t pad = static_cast<size_t>(width) * bytesPerPixel; pad < stride; ++pad) *out++ = 0;
  }
}

void FillYuy2(int width, int height, long long frame, uint8_t* target) {
  for (int y = 0; y < height; ++y) {
    uint8_t* out = target + static_cast<size_t>(width) * 2 * static_cast<size_t>(y);
    for (int x = 0; x < width; x += 2, out += 4) {
      const Yuv a = RgbToYuv(PatternColour(x, y, width, height, frame));
      const Yuv b = RgbToYuv(PatternColour(x + 1, y, width, height, frame));
      out[0] = a.y;
      out[1] = a.u;
      out[2] = b.y;
      out[3] = a.v;
    }
  }
}

void FillPlanar(CamFormat format, int width, int height, long long frame, uint8_t* target) {
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  uint8_t* chroma = target + w * h;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Yuv c = RgbToYuv(PatternColour(x, y, width, height, frame));
      target[w * static_cast<size_t>(y) + static_cast<size_t>(x)] = c.y;
      if (x % 2 || y % 2) continue;
      const size_t cx = static_cast<size_t>(x / 2);
      const size_t cy = static_cast<size_t>(y / 2);
      if (format == CamFormat::Nv12) {
        chroma[cy * w + cx * 2] = c.u;
        chroma[cy * w + cx * 2 + 1] = c.v;
      } else {
        chroma[cy * (w / 2) + cx] = c.u;
        chroma[(w / 2) * (h / 2) + cy * (w / 2) + cx] = c.v;
      }
    }
  }
}

}  // namespace

std::span<const CamFormat> Formats() { return kFormats; }
std::span<const FrameSize> Sizes() { return kSizes; }

int PatternBar(int x, int y, int width, int height, long long frame) {
  const long long shifted = (x + frame * kShiftPerFrame) % width;
  const int bar = static_cast<int>(shifted * 8 / width);
  return y >= height * 3 / 4 ? 7 - bar : bar;
}

Rgb BarColour(int bar) { return kBars[bar & 7]; }

Rgb PatternColour(int x, int y, int width, int height, long long frame) {
  return BarColour(PatternBar(x, y, width, height, frame));
}

Yuv RgbToYuv(Rgb c) {
  const int r = c.r, g = c.g, b = c.b;
  return {Clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
          Clamp(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
          Clamp(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

int BitsPerPixel(CamFormat format) {
  switch (format) {
    case CamFormat::Rgb24: return 24;
    case CamFormat::Rgb32: return 32;
    case CamFormat::Yuy2: return 16;
    case CamFormat::Nv12:
    case CamFormat::I420: return 12;
  }
  return 0;
}

uint32_t Fourcc(CamFormat format) {
  switch (format) {
    case CamFormat::Yuy2: return 0x32595559;
    case CamFormat::Nv12: return 0x3231564E;
    case CamFormat::I420: return 0x30323449;
    default: return 0;
  }
}

size_t FrameBytes(CamFormat format, int width, int height) {
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  switch (format) {
    case CamFormat::Rgb24: return Stride(width, 24) * h;
    case CamFormat::Rgb32: return Stride(width, 32) * h;
    case CamFormat::Yuy2: return w * 2 * h;
    case CamFormat::Nv12:
    case CamFormat::I420: return w * h * 3 / 2;
  }
  return 0;
}

void FillFrame(CamFormat format, int width, int height, long long frame, uint8_t* target) {
  switch (format) {
    case CamFormat::Rgb24: FillRgb(width, height, frame, 3, target); break;
    case CamFormat::Rgb32: FillRgb(width, height, frame, 4, target); break;
    case CamFormat::Yuy2: FillYuy2(width, height, frame, target); break;
    case CamFormat::Nv12:
    case CamFormat::I420: FillPlanar(format, width, height, frame, target); break;
  }
}

}  // namespace testcam
