#include "capture_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdi.h"

namespace vcam {

namespace {

int32_t Trunc(double value) { return static_cast<int32_t>(value); }

}  // namespace

namespace {

// Far beyond any screen or picture, and far inside int32_t (two of them still add up inside it): a fraction times a side is
// clamped here before it becomes a pixel count, so no product can overflow.
constexpr double kPixelLimit = 1 << 29;

double ClampPixels(double value) {
  if (!(value == value)) return 0;  // NaN
  return std::clamp(value, -kPixelLimit, kPixelLimit);
}

int32_t Pixels(double value) { return Trunc(ClampPixels(value)); }

// One axis of a screen copy: the region [start, start + length) on a screen of SIDE pixels,
// drawn at [at, at + size) on the canvas. Narrows the region to the part on the screen and
// the canvas span to the part that region is drawn on.
struct Span {
  int32_t start, length, at, size;
};

Span ClipToScreen(Span span, int32_t side) {
  const int32_t first = std::clamp(span.start, 0, std::max(side, 0));
  const auto last = int32_t(std::min<int64_t>(int64_t(span.start) + span.length, side));
  if (span.length <= 0 || last <= first) return {first, 0, span.at, 0};
  const auto canvasOffset = [&](int32_t screenPixel) {
    return Pixels(double(screenPixel - span.start) * span.size / span.length);
  };
  const int32_t at = span.at + canvasOffset(first);
  const int32_t end = span.at + canvasOffset(last);
  return {first, last - first, at, end - at};
}

// Pixels of SIDE that FRACTION of it covers, as the copies count them.
int32_t FractionPixels(float fraction, int32_t side) { return Pixels(double(fraction) * side); }

}  // namespace

ScreenCopyPlan PlanScreenCopy(const ScreenLayerInfo& record, int32_t width, int32_t height,
                              int32_t screenWidth, int32_t screenHeight) {
  const LayerRect& s = record.Source;
  const LayerRect& p = record.Placement;
  const Span across = ClipToScreen({FractionPixels(s.Left, screenWidth),
                                    FractionPixels(s.Width, screenWidth),
                                    FractionPixels(p.Left, width),
                                    FractionPixels(p.Width, width)},
                                   screenWidth);
  const Span down = ClipToScreen({FractionPixels(s.Top, screenHeight),
                                  FractionPixels(s.Height, screenHeight),
                                  FractionPixels(p.Top, height),
                                  FractionPixels(p.Height, height)},
                                 screenHeight);
  ScreenCopyPlan plan{};
  plan.source = {across.start, down.start};
  plan.captureSize = {across.length, down.length};
  plan.target = {across.at, down.at};
  plan.targetSize = {across.size, down.size};
  return plan;
}

ScreenCopyPlan ClipExactCopy(const ScreenCopyPlan& plan, int32_t width, int32_t height) {
  ScreenCopyPlan clipped = plan;
  const int32_t skipX = std::max<int32_t>(0, -plan.target.x);
  const int32_t skipY = std::max<int32_t>(0, -plan.target.y);
  clipped.target = {plan.target.x + skipX, plan.target.y + skipY};
  clipped.source = {plan.source.x + skipX, plan.source.y + skipY};
  const int64_t right = std::min<int64_t>({int64_t(plan.target.x) + plan.targetSize.cx,
                                           int64_t(plan.target.x) + plan.captureSize.cx,
                                           width});
  const int64_t bottom = std::min<int64_t>({int64_t(plan.target.y) + plan.targetSize.cy,
                                            int64_t(plan.target.y) + plan.captureSize.cy,
                                            height});
  clipped.targetSize = {int32_t(std::max<int64_t>(0, right - clipped.target.x)),
                        int32_t(std::max<int64_t>(0, bottom - clipped.target.y))};
  clipped.captureSize = clipped.targetSize;
  return clipped;
}

bool CopiesPixelExact(const ScreenLayerInfo& record) {
  return std::fabs(record.Placement.Width - record.AddedWidth) <= kSameSizeTolerance &&
         std::fabs(record.Placement.Height - record.AddedHeight) <= kSameSizeTolerance &&
         record.Scaled == 0;
}

bool RegionFitsPlacement(const ScreenLayerInfo& record, int32_t width, int32_t height,
                         int32_t screenWidth, int32_t screenHeight) {
  return FractionPixels(record.Placement.Width, width) ==
             FractionPixels(record.Source.Width, screenWidth) &&
         FractionPixels(record.Placement.Height, height) ==
             FractionPixels(record.Source.Height, screenHeight);
}

ScreenCopyKind ChooseScreenCopy(const ScreenLayerInfo& record, int32_t width, int32_t height,
                                int32_t screenWidth, int32_t screenHeight) {
  return CopiesPixelExact(record) &&
                 RegionFitsPlacement(record, width, height, screenWidth, screenHeight)
             ? ScreenCopyKind::Exact
             : ScreenCopyKind::Stretch;
}

bool ShowsGamePicture(int32_t gameFramesArriving, int32_t showDesktop) {
  return gameFramesArriving != 0 && showDesktop == 0;
}

size_t DibRowBytes(int32_t width) { return width > 0 ? vexlo::win::DibStride(width, 24) : 0; }

bool ConvertGameFrame(const GameFrameSource& source, uint8_t* target, int32_t width,
                      int32_t height) {
  const int32_t bpp = source.bytesPerPixel;
  if (bpp < 1 || bpp > 4) return false;
  if (!source.pixels || !target || source.width <= 0 || source.height <= 0 || width <= 0 ||
      height <= 0) {
    return false;
  }
  const uint64_t rowBytes = uint64_t(source.width) * uint64_t(bpp);
  if (rowBytes * uint64_t(source.height) > source.bytes) return false;

  const double sx = double(source.width) / width;
  const double sy = double(source.height) / height;
  // Byte offsets of the two source columns each target column averages, and which byte of
  // a pixel feeds each of blue, green and red.
  std::vector<uint32_t> left(width), right(width);
  for (int32_t c = 0; c < width; ++c) {
    const int32_t x = std::min(Trunc(c * sx), source.width - 1);
    const int32_t x1 = std::min(x + 1, source.width - 1);
    left[c] = uint32_t(x) * bpp;
    right[c] = uint32_t(x1) * bpp;
  }
  const int channel[3] = {0, std::min(1, bpp - 1), std::min(2, bpp - 1)};

  const size_t targetRow = DibRowBytes(width);
  for (int32_t r = 0; r < height; ++r) {
    // Row 0 in memory is the bottom row of the picture.
    const int32_t y = std::min(Trunc((height - 1 - r) * sy), source.height - 1);
    const int32_t y1 = std::min(y + 1, source.height - 1);
    const uint8_t* top = source.pixels + rowBytes * uint64_t(y);
    const uint8_t* below = source.pixels + rowBytes * uint64_t(y1);
    uint8_t* out = target + targetRow * size_t(r);
    for (int32_t c = 0; c < width; ++c) {
      const uint8_t* a = top + left[c];
      const uint8_t* b = top + right[c];
      const uint8_t* d = below + left[c];
      const uint8_t* e = below + right[c];
      for (int k = 0; k < 3; ++k) {
        const int i = channel[k];
        out[k] = uint8_t((unsigned(a[i]) + b[i] + d[i] + e[i]) >> 2);
      }
      out += 3;
    }
    // The row's padding bytes stay zero.
    std::memset(out, 0, targetRow - size_t(width) * 3);
  }
  return true;
}

uint64_t CameraFrameBytes(const BITMAPINFOHEADER& header) {
  if (header.biCompression != BI_RGB) return 0;
  if (header.biBitCount != 16 && header.biBitCount != 24 && header.biBitCount != 32) return 0;
  if (header.biWidth <= 0 || header.biHeight == 0) return 0;
  const uint64_t rows = header.biHeight < 0 ? uint64_t(-int64_t(header.biHeight))
                                            : uint64_t(header.biHeight);
  const uint64_t stride = vexlo::win::DibStride(header.biWidth, header.biBitCount);
  // At most (2^33 - 4) x 2^31 bytes: whole in 64 bits for any header.
  return stride * rows;
}

bool CameraFrameFits(const BITMAPINFOHEADER& header, size_t viewBytes) {
  const uint64_t bytes = CameraFrameBytes(header);
  return bytes != 0 && bytes <= viewBytes;
}

void CopyMappingName(const wchar_t (&field)[256], wchar_t (&name)[256]) {
  size_t n = 0;
  while (n < 255 && field[n] != L'\0') {
    name[n] = field[n];
    ++n;
  }
  name[n] = L'\0';
}

}  // namespace vcam
