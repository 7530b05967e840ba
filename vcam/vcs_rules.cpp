#include "vcs_rules.h"

#include "output_formats.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vcam {

std::wstring_view ExecutableName(std::wstring_view fullPath) {
  const size_t slash = fullPath.rfind(L'\\');
  return slash == std::wstring_view::npos ? fullPath : fullPath.substr(slash + 1);
}

HostKind ClassifyHost(std::wstring_view executableName) {
  if (executableName == kStudioExecutable) return HostKind::Studio;
  if (executableName == kEncoderExecutable) return HostKind::Encoder;
  return HostKind::Other;
}

bool IsEncoderWithStudio(HostKind host, int32_t filterHeldByStudio) {
  return host == HostKind::Encoder && filterHeldByStudio == 1;
}

uint32_t Rgb24ImageSize(int32_t width, int32_t height) {
  return ImageSizeFor(PixelFormat::Rgb24, width, height);
}

VIDEOINFOHEADER OfferedVideoInfo(int position) {
  VIDEOINFOHEADER info{};
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = 80 * position;
  h.biHeight = 60 * position;  // positive: bottom-up rows
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = Rgb24ImageSize(h.biWidth, h.biHeight);
  h.biClrImportant = 0;
  info.AvgTimePerFrame = kDefaultFrameDuration;
  return info;
}

HRESULT MakeOfferedType(int position, AM_MEDIA_TYPE& type) {
  return MakeVideoType(OfferedVideoInfo(position), type);
}

const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE* type) {
  if (!type || !type->pbFormat || type->formattype != FORMAT_VideoInfo ||
      type->cbFormat < sizeof(VIDEOINFOHEADER))
    return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
}

HRESULT ValidateFormat(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  if (!type->pbFormat || type->cbFormat == 0) return E_UNEXPECTED;
  // A block that is not a whole VIDEOINFOHEADER cannot be read as one.
  const VIDEOINFOHEADER* info = VideoInfoOf(type);
  if (!info) return E_INVALIDARG;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (info->AvgTimePerFrame <= 0 || !CanServe(h) || !SubtypeMatches(type->subtype, h))
    return E_INVALIDARG;
  return S_OK;
}

VIDEO_STREAM_CONFIG_CAPS StreamCapsFor(const BITMAPINFOHEADER& header) {
  VIDEO_STREAM_CONFIG_CAPS caps{};
  caps.guid = FORMAT_VideoInfo;
  caps.VideoStandard = 0;
  const SIZE input = {header.biWidth, std::labs(header.biHeight)};
  caps.InputSize = input;
  caps.MinCroppingSize = input;
  caps.MaxCroppingSize = input;
  caps.CropGranularityX = 1;
  caps.CropGranularityY = 1;
  caps.CropAlignX = 1;
  caps.CropAlignY = 1;
  // Each offered type is one size: a client that picks from the list gets exactly it.
  caps.MinOutputSize = input;
  caps.MaxOutputSize = input;
  caps.OutputGranularityX = 1;
  caps.OutputGranularityY = 1;
  caps.MinFrameInterval = 83333;       // 120 frames per second
  caps.MaxFrameInterval = 100000000;   // one frame in 10 seconds
  caps.MinBitsPerSecond = 1;
  caps.MaxBitsPerSecond = 1;
  return caps;
}

REFERENCE_TIME LatencyFor(REFERENCE_TIME nominalFrameDuration) {
  return nominalFrameDuration > 0 ? 10000000 / nominalFrameDuration : 0;
}

RECT PointerRect(POINT screenPosition, SIZE cursorSize, int32_t width, int32_t height,
                 int32_t screenWidth, int32_t screenHeight) {
  if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0) return RECT{};
  const double sx = static_cast<double>(width) / screenWidth;
  const double sy = static_cast<double>(height) / screenHeight;
  const LONG left = static_cast<LONG>(screenPosition.x * sx);
  const LONG top = static_cast<LONG>(screenPosition.y * sy);
  const LONG w = static_cast<LONG>(cursorSize.cx * sx);
  const LONG h = static_cast<LONG>(cursorSize.cy * sy);
  return RECT{left, top, left + w, top + h};
}

uint32_t PreviewPictureBytes(uint32_t pictureBytes, uint32_t capacity) {
  return pictureBytes <= capacity ? pictureBytes : 0;
}

PreviewClears PreviewClearsBesides(ByteRange previous, ByteRange drawn) {
  PreviewClears clears;
  if (previous.from >= previous.to) return clears;
  if (drawn.from >= drawn.to) {
    clears.below = previous;
    return clears;
  }
  clears.below = {previous.from, std::min(previous.to, drawn.from)};
  clears.above = {std::max(previous.from, drawn.to), previous.to};
  if (clears.below.from >= clears.below.to) clears.below = {};
  if (clears.above.from >= clears.above.to) clears.above = {};
  return clears;
}

bool PreviewStillOurs(bool writtenLastFrame, bool sameHeaderAndSize, bool otherWritersMayExist,
                      uint32_t framesSinceWholeWrite) {
  return writtenLastFrame && sameHeaderAndSize && !otherWritersMayExist &&
         framesSinceWholeWrite + 1 < kWholePreviewEveryFrames;
}

}  // namespace vcam
