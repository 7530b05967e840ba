#include "output_formats.h"

#include <cstdlib>
#include <cstring>

#include "dib_stride.h"
#include "output_sizes.h"

namespace vcam {

namespace {

constexpr DWORD FourCc(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<uint8_t>(a)) |
         (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) |
         (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24);
}

constexpr DWORD kYuy2 = FourCc('Y', 'U', 'Y', '2');
constexpr DWORD kNv12 = FourCc('N', 'V', '1', '2');
constexpr DWORD kI420 = FourCc('I', '4', '2', '0');
constexpr DWORD kIyuv = FourCc('I', 'Y', 'U', 'V');

// The media subtype of a FOURCC format: the FOURCC in the base GUID of the format tags.
GUID FourCcSubtype(DWORD fourCc) {
  return GUID{fourCc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
}

constexpr PictureSize kUsualSizes[] = {{1920, 1080}, {1280, 720}, {854, 480}, {640, 360}};

constexpr PixelFormat kOfferedPixelFormats[kPixelFormatCount] = {
    PixelFormat::Rgb24, PixelFormat::Rgb32, PixelFormat::Yuy2, PixelFormat::Nv12,
    PixelFormat::I420};

}  // namespace

std::optional<PixelFormat> PixelFormatOf(const BITMAPINFOHEADER& header) {
  switch (header.biCompression) {
    case BI_RGB:
      if (header.biBitCount == 24) return PixelFormat::Rgb24;
      if (header.biBitCount == 32) return PixelFormat::Rgb32;
      return std::nullopt;
    case kYuy2: return PixelFormat::Yuy2;
    case kNv12: return PixelFormat::Nv12;
    case kI420:
    case kIyuv: return PixelFormat::I420;
    default: return std::nullopt;
  }
}

GUID SubtypeOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb24: return MEDIASUBTYPE_RGB24;
    case PixelFormat::Rgb32: return MEDIASUBTYPE_RGB32;
    case PixelFormat::Yuy2: return FourCcSubtype(kYuy2);
    case PixelFormat::Nv12: return FourCcSubtype(kNv12);
    case PixelFormat::I420: return FourCcSubtype(kI420);
  }
  return GUID_NULL;
}

DWORD CompressionOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb24:
    case PixelFormat::Rgb32: return BI_RGB;
    case PixelFormat::Yuy2: return kYuy2;
    case PixelFormat::Nv12: return kNv12;
    case PixelFormat::I420: return kI420;
  }
  return BI_RGB;
}

WORD BitCountOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb24: return 24;
    case PixelFormat::Rgb32: return 32;
    case PixelFormat::Yuy2: return 16;
    case PixelFormat::Nv12:
    case PixelFormat::I420: return 12;
  }
  return 0;
}

bool NeedsEvenWidth(PixelFormat format) {
  return format == PixelFormat::Yuy2 || NeedsEvenHeight(format);
}

bool NeedsEvenHeight(PixelFormat format) {
  return format == PixelFormat::Nv12 || format == PixelFormat::I420;
}

const char* NameOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb24: return "rgb24";
    case PixelFormat::Rgb32: return "rgb32";
    case PixelFormat::Yuy2: return "yuy2";
    case PixelFormat::Nv12: return "nv12";
    case PixelFormat::I420: return "i420";
  }
  return "?";
}

bool SubtypeMatches(const GUID& subtype, const BITMAPINFOHEADER& header) {
  const std::optional<PixelFormat> format = PixelFormatOf(header);
  if (!format) return false;
  if (subtype == GUID_NULL || subtype == SubtypeOf(*format)) return true;
  return header.biCompression != BI_RGB && subtype == FourCcSubtype(header.biCompression);
}

uint32_t ImageSizeFor(PixelFormat format, int32_t width, int32_t height) {
  const uint64_t w = static_cast<uint64_t>(std::llabs(width));
  const uint64_t h = static_cast<uint64_t>(std::llabs(height));
  uint64_t bytes = 0;
  switch (format) {
    case PixelFormat::Rgb24: bytes = vexlo::win::DibStride(static_cast<int64_t>(w), 24) * h; break;
    case PixelFormat::Rgb32: bytes = w * 4 * h; break;
    case PixelFormat::Yuy2: bytes = ((w + 1) / 2) * 4 * h; break;
    case PixelFormat::Nv12:
    case PixelFormat::I420: bytes = w * h + 2 * (((w + 1) / 2) * ((h + 1) / 2)); break;
  }
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

bool CanServe(const BITMAPINFOHEADER& header) {
  const std::optional<PixelFormat> format = PixelFormatOf(header);
  if (!format) return false;
  const int64_t width = header.biWidth;
  const int64_t height = std::llabs(static_cast<int64_t>(header.biHeight));
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
    return false;
  const bool rgb = *format == PixelFormat::Rgb24 || *format == PixelFormat::Rgb32;
  if (header.biHeight < 0 && !rgb) return false;
  if (NeedsEvenWidth(*format) && width % 2 != 0) return false;
  if (NeedsEvenHeight(*format) && height % 2 != 0) return false;
  return true;
}

std::optional<PictureSize> StudioOutputSize(DWORD setting) {
  const auto chosen = vexlo::settings::OutputResolutionFromSetting(setting);
  if (!chosen) return std::nullopt;
  const vexlo::settings::OutputSize& row = vexlo::settings::OutputSizeOf(*chosen);
  return PictureSize{row.width, row.height};
}

int OfferedSizes(std::optional<PictureSize> studioSize, PictureSize (&sizes)[kMaxOfferedSizes]) {
  int count = 0;
  if (studioSize) sizes[count++] = *studioSize;
  for (const PictureSize& usual : kUsualSizes)
    if (!studioSize || !(usual == *studioSize)) sizes[count++] = usual;
  return count;
}

int LastOfferedPosition(std::optional<PictureSize> studioSize) {
  PictureSize sizes[kMaxOfferedSizes];
  return kFirstExtraPosition + OfferedSizes(studioSize, sizes) * kPixelFormatCount * kRateCount - 1;
}

std::optional<OfferedFormat> OfferedFormatAt(int position, std::optional<PictureSize> studioSize) {
  if (position < kFirstExtraPosition) return std::nullopt;
  PictureSize sizes[kMaxOfferedSizes];
  const int sizeCount = OfferedSizes(studioSize, sizes);
  const int index = position - kFirstExtraPosition;
  const int perSize = kPixelFormatCount * kRateCount;
  if (index >= sizeCount * perSize) return std::nullopt;
  OfferedFormat offered;
  offered.size = sizes[index / perSize];
  offered.format = kOfferedPixelFormats[(index % perSize) / kRateCount];
  offered.frameDuration = FrameDurationOf(kOfferedRates[index % kRateCount]);
  return offered;
}

REFERENCE_TIME FrameDurationOf(int framesPerSecond) {
  return framesPerSecond > 0 ? 10000000 / framesPerSecond : 0;
}

VIDEOINFOHEADER VideoInfoFor(const OfferedFormat& offered) {
  VIDEOINFOHEADER info{};
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = offered.size.width;
  h.biHeight = offered.size.height;  // RGB bottom-up, YUV top-down: both positive
  h.biPlanes = 1;
  h.biBitCount = BitCountOf(offered.format);
  h.biCompression = CompressionOf(offered.format);
  h.biSizeImage = ImageSizeFor(offered.format, h.biWidth, h.biHeight);
  info.AvgTimePerFrame = offered.frameDuration;
  return info;
}

HRESULT MakeVideoType(const VIDEOINFOHEADER& info, AM_MEDIA_TYPE& type) {
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(VIDEOINFOHEADER)));
  if (!block) return E_OUTOFMEMORY;
  std::memcpy(block, &info, sizeof info);
  const std::optional<PixelFormat> format = PixelFormatOf(info.bmiHeader);
  type = AM_MEDIA_TYPE{};
  type.majortype = MEDIATYPE_Video;
  type.subtype = format ? SubtypeOf(*format) : GUID_NULL;
  type.bFixedSizeSamples = TRUE;
  type.bTemporalCompression = FALSE;
  type.lSampleSize = info.bmiHeader.biSizeImage;
  type.formattype = FORMAT_VideoInfo;
  type.cbFormat = sizeof(VIDEOINFOHEADER);
  type.pbFormat = block;
  return S_OK;
}

BITMAPINFOHEADER NormalizedHeader(const BITMAPINFOHEADER& header) {
  BITMAPINFOHEADER normalized = header;
  const std::optional<PixelFormat> format = PixelFormatOf(header);
  if (!format) return normalized;
  normalized.biSizeImage = ImageSizeFor(*format, header.biWidth, header.biHeight);
  return normalized;
}

BITMAPINFOHEADER CanvasHeaderFor(const BITMAPINFOHEADER& header) {
  if (PixelFormatOf(header) == PixelFormat::Rgb24) return NormalizedHeader(header);
  BITMAPINFOHEADER canvas{};
  canvas.biSize = sizeof(BITMAPINFOHEADER);
  canvas.biWidth = header.biWidth;
  canvas.biHeight = std::abs(header.biHeight);
  canvas.biPlanes = 1;
  canvas.biBitCount = 24;
  canvas.biCompression = BI_RGB;
  canvas.biSizeImage = ImageSizeFor(PixelFormat::Rgb24, canvas.biWidth, canvas.biHeight);
  return canvas;
}

}  // namespace vcam
