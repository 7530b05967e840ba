#pragma once
// The rules of the virtual camera that need neither a graph nor a window: which process has
// loaded the module, the formats the output pin offers and accepts, its capabilities, and
// where the mouse pointer lands on the picture. The filter, the pin and the composer are
// thin layers around these.

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <string_view>

namespace vcam {

// --- Host process -------------------------------------------------------------------------

inline constexpr std::wstring_view kStudioExecutable = L"VexloStreaming.exe";
inline constexpr std::wstring_view kEncoderExecutable = L"FlashMediaLiveEncoder.exe";

enum class HostKind { Studio, Encoder, Other };

// The part of a full path after its last backslash (the whole text when it has none).
std::wstring_view ExecutableName(std::wstring_view fullPath);
// Exact, case-sensitive comparison of the executable name.
HostKind ClassifyHost(std::wstring_view executableName);
// The encoder loaded the filter while the studio already held it: the encoder's filter then
// takes its scene from the studio.
bool IsEncoderWithStudio(HostKind host, int32_t filterHeldByStudio);

// --- Media types --------------------------------------------------------------------------

inline constexpr REFERENCE_TIME kDefaultFrameDuration = 333333;  // 30 frames per second
inline constexpr int kEncoderSizes = 8;  // positions 1..8: 80x60 .. 640x480 (output_formats.h
                                        // lists what follows)

// Bytes of one bottom-up 24-bit picture: rows padded to 4 bytes, times the rows.
uint32_t Rgb24ImageSize(int32_t width, int32_t height);
// The VIDEOINFOHEADER the pin offers at position 1..8 (80 x position by 60 x position).
VIDEOINFOHEADER OfferedVideoInfo(int position);
// Fills type with the offered type of position 1..8; E_OUTOFMEMORY when the format block
// cannot be allocated.
HRESULT MakeOfferedType(int position, AM_MEDIA_TYPE& type);

// Whether a type may become the current one: S_OK, E_POINTER for null, E_UNEXPECTED without
// a format block, E_INVALIDARG otherwise (not a VIDEOINFOHEADER, frame duration not
// positive, a picture the camera cannot serve (see CanServe), a subtype that names another
// format than the header).
HRESULT ValidateFormat(const AM_MEDIA_TYPE* type);
// The VIDEOINFOHEADER of a type, or null when its format block is not one.
const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE* type);

// The capabilities GetStreamCaps reports beside a type with this header: its own size as the
// only output size; any frame rate from 120 a second to one in 10 seconds, which the pacing
// honours.
VIDEO_STREAM_CONFIG_CAPS StreamCapsFor(const BITMAPINFOHEADER& header);

// IAMLatency: whole frames per second of the nominal frame duration, 0 when it is not
// positive.
REFERENCE_TIME LatencyFor(REFERENCE_TIME nominalFrameDuration);

// --- Composition --------------------------------------------------------------------------

// Where the mouse pointer is drawn: the screen position and cursor size mapped from the
// screen (screenWidth x screenHeight) onto the picture (width x height), truncated. Empty
// (all zero) when either size is not positive.
RECT PointerRect(POINT screenPosition, SIZE cursorSize, int32_t width, int32_t height,
                 int32_t screenWidth, int32_t screenHeight);

// Picture bytes that go into the preview block with capacity bytes of room: all of them
// when they fit, none otherwise (a cut picture is of no use to a reader that builds its
// bitmap from the header).
uint32_t PreviewPictureBytes(uint32_t pictureBytes, uint32_t capacity);

// A range of picture bytes, [from, to); empty when from >= to.
struct ByteRange {
  uint32_t from = 0;
  uint32_t to = 0;
};
// The preview holds this process's previous picture, black outside PREVIOUS; the new one is
// black outside DRAWN, which the copy-out writes. The bytes to clear besides: the parts of
// PREVIOUS below and above DRAWN (each possibly empty).
struct PreviewClears {
  ByteRange below;
  ByteRange above;
};
PreviewClears PreviewClearsBesides(ByteRange previous, ByteRange drawn);

// Once a second the whole preview picture is written, even when it is known to be ours.
inline constexpr uint32_t kWholePreviewEveryFrames = 25;
// Whether the preview block may be taken to hold this process's previous picture (so that
// only what that picture drew needs clearing): it was written whole or in part by this
// process at the last frame with the same header and size, no other process may be writing
// it, and the last whole write was less than kWholePreviewEveryFrames frames ago.
bool PreviewStillOurs(bool writtenLastFrame, bool sameHeaderAndSize, bool otherWritersMayExist,
                      uint32_t framesSinceWholeWrite);

}  // namespace vcam
