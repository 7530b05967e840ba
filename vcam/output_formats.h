#pragma once
// The pictures the output pin can deliver: pixel formats, sizes and frame rates, the types it
// offers after the encoder's nine, and the rules that decide whether a type a client asks
// for can be served. The size of a picture always comes from its width, height and format:
// a client's biSizeImage is never trusted (many clients change the width and height of an
// offered type and leave it as it was, or 0, which the format rules allow for BI_RGB).

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <optional>

namespace vcam {

enum class PixelFormat { Rgb24, Rgb32, Yuy2, Nv12, I420 };
inline constexpr int kPixelFormatCount = 5;

struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The largest side the camera composes.
inline constexpr int32_t kMaxPictureSide = 4096;

// The format a bitmap header describes: BI_RGB at 24 or 32 bits, or the FOURCCs YUY2, NV12
// and I420 (IYUV too, its other name). Nothing for any other.
std::optional<PixelFormat> PixelFormatOf(const BITMAPINFOHEADER& header);
GUID SubtypeOf(PixelFormat format);
DWORD CompressionOf(PixelFormat format);  // BI_RGB or the FOURCC
WORD BitCountOf(PixelFormat format);
// 4:2:2 and 4:2:0 formats share one chroma sample between two columns.
bool NeedsEvenWidth(PixelFormat format);
// 4:2:0 formats share one chroma sample between two rows as well.
bool NeedsEvenHeight(PixelFormat format);
const char* NameOf(PixelFormat format);
// Whether a media subtype names the header's format (GUID_NULL leaves it to the header).
bool SubtypeMatches(const GUID& subtype, const BITMAPINFOHEADER& header);

// Bytes of one picture of the format at width x |height|: RGB rows padded to 4 bytes; YUY2
// two bytes a pixel; NV12 and I420 a full luma plane and two quarter chroma planes.
// UINT32_MAX when it would not fit 32 bits.
uint32_t ImageSizeFor(PixelFormat format, int32_t width, int32_t height);

// Whether a picture of this header can be served: a known format, a width and height of at
// least 1 and at most kMaxPictureSide, an even width (and height) where the format needs
// it, top-down rows (a negative height) only for RGB, as the YUV formats have no bottom-up
// form.
bool CanServe(const BITMAPINFOHEADER& header);

// The output size the studio's main window chose ("Current OutPutRes", a row of the studio's
// output sizes, output_sizes.h), as the exported encoder profile names it; nothing for a
// value that selects no row.
std::optional<PictureSize> StudioOutputSize(DWORD setting);
// Where the studio has chosen none, a client that connects without SetFormat gets this.
inline constexpr PictureSize kFallbackOutputSize{1280, 720};

// --- The offered types ---------------------------------------------------------------------
// Positions 0 to 8 are the encoder's (the current type, then 80 x 60 .. 640 x 480 in RGB24 at
// 30 frames per second). From position 9 on: each offered size (the studio's choice first,
// then 1920 x 1080, 1280 x 720, 854 x 480, 640 x 360, none twice) in each pixel format
// (RGB24, RGB32, YUY2, NV12, I420) at each frame rate (30, 25, 60).

inline constexpr int kFirstExtraPosition = 9;
inline constexpr int kOfferedRates[] = {30, 25, 60};
inline constexpr int kRateCount = 3;
inline constexpr int kMaxOfferedSizes = 5;

// The sizes offered from position 9 on, studio's choice first; returns how many.
int OfferedSizes(std::optional<PictureSize> studioSize, PictureSize (&sizes)[kMaxOfferedSizes]);
// The last position GetMediaType answers for.
int LastOfferedPosition(std::optional<PictureSize> studioSize);

struct OfferedFormat {
  PictureSize size;
  PixelFormat format = PixelFormat::Rgb24;
  REFERENCE_TIME frameDuration = 0;
};
// The format of position 9 .. LastOfferedPosition; nothing outside.
std::optional<OfferedFormat> OfferedFormatAt(int position, std::optional<PictureSize> studioSize);

// 10,000,000 / rate, truncated (30 -> 333,333; 25 -> 400,000; 60 -> 166,666).
REFERENCE_TIME FrameDurationOf(int framesPerSecond);

// The VIDEOINFOHEADER of a picture: bottom-up rows for RGB, top-down for YUV (the formats'
// own conventions), the computed image size.
VIDEOINFOHEADER VideoInfoFor(const OfferedFormat& offered);
// A media type over a newly allocated (task memory) copy of INFO: major type video, subtype
// from the header, fixed-size samples of biSizeImage. E_OUTOFMEMORY without the block.
HRESULT MakeVideoType(const VIDEOINFOHEADER& info, AM_MEDIA_TYPE& type);

// The header the camera works with for a header it accepted: the image size computed from
// width, height and format. What the client's biSizeImage said is dropped.
BITMAPINFOHEADER NormalizedHeader(const BITMAPINFOHEADER& header);

// The composer's canvas for a picture of this header: 24-bit RGB at the same size. An RGB24
// header is the canvas's own (rows in its order); any other gets bottom-up RGB24.
BITMAPINFOHEADER CanvasHeaderFor(const BITMAPINFOHEADER& header);

}  // namespace vcam
