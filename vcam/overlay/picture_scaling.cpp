#include "picture_scaling.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

#include <algorithm>

#include "dib_stride.h"

namespace vcam {

namespace {

using vexlo::win::DibStride;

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
  if (!picture.topRow || picture.width <= 0 || picture.height <= 0 ||
      picture.width > kMaxSide || picture.height > kMaxSide || !canvas.bits ||
      canvas.width <= 0 || canvas.height <= 0)
    return;
  Placement at;
  at.width = target.right - target.left;
  at.height = target.bottom - target.top;
  if (at.width <= 0 || at.height <= 0) return;
  const int32_t left = std::max<int32_t>(target.left, 0);
  const int32_t top = std::max<int32_t>(target.top, 0);
  const int32_t right = std::min<int32_t>(target.right, canvas.width);
  const int32_t bottom = std::min<int32_t>(target.bottom, canvas.height);
  if (right <= left || bottom <= top) return;
  at.clipX = left - target.left;
  at.clipY = top - target.top;
  at.visibleWidth = right - left;
  at.visibleHeight = bottom - top;
  // Into the canvas: its row `top` (from the top) is bottom-up row height - 1 - top.
  const auto canvasStride = static_cast<ptrdiff_t>(DibStride(canvas.width, 24));
  at.canvasTop = canvas.bits + canvasStride * (canvas.height - 1 - top) +
                 static_cast<ptrdiff_t>(left) * 3;
  at.canvasStride = -canvasStride;

  const uint64_t targetArea = uint64_t(at.width) * uint64_t(at.height);
  if (at.width <= kMaxSide && at.height <= kMaxSide &&
      targetArea <= 4 * uint64_t(canvas.width) * uint64_t(canvas.height)) {
    DrawByPlanes(picture, at);
  } else {
    DrawClipped(picture, at);
  }
}

bool PictureScaler::SplitIntoPlanes(const PictureView& picture) {
  const auto w = static_cast<size_t>(picture.width);
  const auto h = static_cast<size_t>(picture.height);
  for (auto& plane : m_sourcePlanes) plane.resize(w * h);
  const int stride = picture.width;
  const int sourceStride = static_cast<int>(picture.stride);
  // Blue, green, red: libyuv names the planes after its own memory order, which is ours
  // read backwards, so every plane lands in ours.
  uint8_t* b = m_sourcePlanes[0].data();
  uint8_t* g = m_sourcePlanes[1].data();
  uint8_t* r = m_sourcePlanes[2].data();
  switch (picture.bytesPerPixel) {
    case 3:
      libyuv::SplitRGBPlane(picture.topRow, sourceStride, b, stride, g, stride, r, stride,
                            picture.width, picture.height);
      return true;
    case 4:
      libyuv::SplitARGBPlane(picture.topRow, sourceStride, r, stride, g, stride, b, stride,
                             nullptr, 0, picture.width, picture.height);
      return true;
    case 2:
      if (!ToArgb(picture)) return false;
      libyuv::SplitARGBPlane(m_argb.data(), picture.width * 4, r, stride, g, stride, b, stride,
                             nullptr, 0, picture.width, picture.height);
      return true;
    default:
      return false;
  }
}

void PictureScaler::DrawByPlanes(const PictureView& picture, const Placement& at) {
  if (!SplitIntoPlanes(picture)) return;
  const size_t area = static_cast<size_t>(at.width) * static_cast<size_t>(at.height);
  for (int i = 0; i < 3; ++i) {
    m_scaledPlanes[i].resize(area);
    libyuv::ScalePlane(m_sourcePlanes[i].data(), picture.width, picture.width, picture.height,
                       m_scaledPlanes[i].data(), at.width, at.width, at.height,
                       libyuv::kFilterBox);
  }
  const size_t visible = static_cast<size_t>(at.clipY) * at.width + at.clipX;
  libyuv::MergeRGBPlane(m_scaledPlanes[0].data() + visible, at.width,
                        m_scaledPlanes[1].data() + visible, at.width,
                        m_scaledPlanes[2].data() + visible, at.width, at.canvasTop,
                        static_cast<int>(at.canvasStride), at.visibleWidth, at.visibleHeight);
}

bool PictureScaler::ToArgb(const PictureView& picture) {
  const size_t stride = static_cast<size_t>(picture.width) * 4;
  m_argb.resize(stride * static_cast<size_t>(picture.height));
  const int sourceStride = static_cast<int>(picture.stride);
  const int converted =
      picture.bytesPerPixel == 3
          ? libyuv::RGB24ToARGB(picture.topRow, sourceStride, m_argb.data(),
                                static_cast<int>(stride), picture.width, picture.height)
      : picture.bytesPerPixel == 2
          ? libyuv::ARGB1555ToARGB(picture.topRow, sourceStride, m_argb.data(),
                                   static_cast<int>(stride), picture.width, picture.height)
          : -1;
  return converted == 0;
}

void PictureScaler::DrawClipped(const PictureView& picture, const Placement& at) {
  const uint8_t* source = picture.topRow;
  int sourceStride = static_cast<int>(picture.stride);
  if (picture.bytesPerPixel != 4) {
    if (!ToArgb(picture)) return;
    source = m_argb.data();
    sourceStride = picture.width * 4;
  }
  // The visible part as 32-bit pixels, in the first plane's buffer.
  const size_t scaledStride = static_cast<size_t>(at.visibleWidth) * 4;
  m_scaledPlanes[0].resize(scaledStride * static_cast<size_t>(at.visibleHeight));
  const uintptr_t origin = reinterpret_cast<uintptr_t>(m_scaledPlanes[0].data()) -
                           static_cast<uintptr_t>(at.clipY) * scaledStride -
                           static_cast<uintptr_t>(at.clipX) * 4;
  if (libyuv::ARGBScaleClip(source, sourceStride, picture.width, picture.height,
                            AddressOf(origin), static_cast<int>(scaledStride), at.width,
                            at.height, at.clipX, at.clipY, at.visibleWidth, at.visibleHeight,
                            libyuv::kFilterBox) != 0)
    return;
  libyuv::ARGBToRGB24(m_scaledPlanes[0].data(), static_cast<int>(scaledStride), at.canvasTop,
                      static_cast<int>(at.canvasStride), at.visibleWidth, at.visibleHeight);
}

}  // namespace vcam
