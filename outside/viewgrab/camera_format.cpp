#include "camera_format.h"

#include <dvdmedia.h>

#include <cstdlib>

namespace viewgrab {

namespace {

struct LayoutRule {
  const GUID* subtype;
  PixelLayout layout;
  WORD bitCount;
  bool evenWidth;   // horizontal chroma subsampling
  bool evenHeight;  // vertical chroma subsampling
};

const LayoutRule kRules[] = {
    {&MEDIASUBTYPE_RGB24, PixelLayout::Rgb24, 24, false, false},
    {&MEDIASUBTYPE_RGB32, PixelLayout::Rgb32, 32, false, false},
    {&kSubtypeYuy2, PixelLayout::Yuy2, 16, true, false},
    {&kSubtypeNv12, PixelLayout::Nv12, 12, true, true},
    {&kSubtypeI420, PixelLayout::I420, 12, true, true},
    {&kSubtypeIyuv, PixelLayout::I420, 12, true, true},
    {&kSubtypeYv12, PixelLayout::Yv12, 12, true, true},
};

// The BITMAPINFOHEADER inside a complete video format block, else null.
const BITMAPINFOHEADER* FrameHeader(const AM_MEDIA_TYPE& type) {
  if (!type.pbFormat) return nullptr;
  if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER))
    return &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
  if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2))
    return &reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat)->bmiHeader;
  return nullptr;
}

}  // namespace

size_t InputFrameBytes(PixelLayout layout, int width, int height) {
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  switch (layout) {
    case PixelLayout::Rgb24: return DibStride(width, 24) * h;
    case PixelLayout::Rgb32: return DibStride(width, 32) * h;
    case PixelLayout::Yuy2: return w * 2 * h;
    case PixelLayout::Nv12:
    case PixelLayout::I420:
    case PixelLayout::Yv12: return w * h + 2 * ((w / 2) * (h / 2));
  }
  return 0;
}

std::optional<InputFormat> DescribeInput(const AM_MEDIA_TYPE& type) {
  if (type.majortype != MEDIATYPE_Video) return std::nullopt;
  const BITMAPINFOHEADER* header = FrameHeader(type);
  if (!header) return std::nullopt;
  for (const LayoutRule& rule : kRules) {
    if (type.subtype != *rule.subtype) continue;
    if (header->biBitCount != rule.bitCount) return std::nullopt;
    const LONG width = header->biWidth;
    // The sign of the height marks top-down RGB; YUV frames are top-down either way.
    const LONG height = header->biHeight == LONG_MIN ? 0 : std::labs(header->biHeight);
    if (width <= 0 || height <= 0 || width > kMaxFrameWidth || height > kMaxFrameHeight)
      return std::nullopt;
    if ((rule.evenWidth && width % 2) || (rule.evenHeight && height % 2)) return std::nullopt;
    const bool rgb = rule.layout == PixelLayout::Rgb24 || rule.layout == PixelLayout::Rgb32;
    InputFormat format{};
    format.layout = rule.layout;
    format.width = static_cast<int>(width);
    format.height = static_cast<int>(height);
    format.bottomUp = rgb && header->biHeight > 0;
    format.frameBytes = InputFrameBytes(rule.layout, format.width, format.height);
    return format;
  }
  return std::nullopt;
}

BITMAPINFOHEADER PublishedHeader(int width, int height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(PublishedFrameBytes(width, height));
  return header;
}

}  // namespace viewgrab
