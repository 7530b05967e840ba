#include "testcam_types.h"

namespace testcam {

GUID Subtype(CamFormat format) {
  switch (format) {
    case CamFormat::Rgb24: return MEDIASUBTYPE_RGB24;
    case CamFormat::Rgb32: return MEDIASUBTYPE_RGB32;
    default: return {Fourcc(format), 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  }
}

int ModeCount() { return static_cast<int>(Formats().size() * Sizes().size()); }

CamMode ModeAt(int index) {
  const int sizes = static_cast<int>(Sizes().size());
  return {Formats()[static_cast<size_t>(index / sizes)], Sizes()[static_cast<size_t>(index % sizes)]};
}

CMediaType MakeModeType(const CamMode& mode) {
  CMediaType type(&MEDIATYPE_Video);
  const GUID subtype = Subtype(mode.format);
  type.SetSubtype(&subtype);
  type.SetFormatType(&FORMAT_VideoInfo);
  const ULONG bytes = static_cast<ULONG>(FrameBytes(mode.format, mode.size.width, mode.size.height));
  type.SetSampleSize(bytes);
  type.SetTemporalCompression(false);
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  if (!info) return CMediaType();
  info->AvgTimePerFrame = kFrameDuration;
  info->dwBitRate = static_cast<DWORD>(bytes * 8ull * 25);
  BITMAPINFOHEADER& header = info->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = mode.size.width;
  header.biHeight = mode.size.height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(BitsPerPixel(mode.format));
  header.biCompression = Fourcc(mode.format);  // BI_RGB is 0
  header.biSizeImage = bytes;
  return type;
}

std::optional<CamMode> FindMode(const AM_MEDIA_TYPE& type) {
  if (type.majortype != MEDIATYPE_Video || type.formattype != FORMAT_VideoInfo || !type.pbFormat ||
      type.cbFormat < sizeof(VIDEOINFOHEADER))
    return std::nullopt;
  const BITMAPINFOHEADER& header = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
  for (int i = 0; i < ModeCount(); ++i) {
    const CamMode mode = ModeAt(i);
    if (type.subtype == Subtype(mode.format) && header.biWidth == mode.size.width &&
        header.biHeight == mode.size.height && header.biBitCount == BitsPerPixel(mode.format))
      return mode;
  }
  return std::nullopt;
}

}  // namespace testcam
