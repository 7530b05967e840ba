#pragma once
// Picture files for image layers: their size read from the file's header without decoding
// pixels, the limit on the pictures the system takes, and a decode (through WIC) that scales
// while it decodes, so that only one copy, at most the largest size a layer is shown at,
// is ever kept. The studio reads sizes; the virtual camera decodes.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::picture {

// Pictures larger than this are refused before any decoding: a side of more than 16,384
// pixels or more than 100 megapixels.
inline constexpr uint32_t kMaxSide = 16384;
inline constexpr uint64_t kMaxPixels = 100'000'000;

enum class SizeVerdict {
  Fits,
  Empty,     // a side of 0 pixels
  TooLarge,  // beyond kMaxSide or kMaxPixels
};
SizeVerdict CheckPictureSize(uint32_t width, uint32_t height);

// The size of the one decoded copy of a WIDTH x HEIGHT picture that is never shown larger
// than LARGEST: each side kept, or cut to LARGEST's (layers are stretched into their
// placement, so the two sides scale independently and neither loses detail it could show).
SIZE DecodedSize(uint32_t width, uint32_t height, SIZE largest);

struct PictureSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The size a PNG, GIF, BMP or JPEG file states in its first bytes (BYTES, SIZE of them);
// nothing for another format, or when the header is cut short or damaged.
std::optional<PictureSize> SizeFromHeader(const uint8_t* bytes, size_t size);

enum class ReadStatus {
  Ok,
  Unreadable,  // missing, not a picture, or a format no decoder on the system takes
  TooLarge,    // CheckPictureSize refuses it
};

struct SizeResult {
  ReadStatus status = ReadStatus::Unreadable;
  PictureSize size;
};
// The picture's size without decoding its pixels: from the header for the common formats,
// else from WIC's frame. Vector pictures (EMF, WMF) are not taken.
SizeResult ReadPictureSize(const std::wstring& path);

// A decoded picture: 24-bit blue-green-red rows, top-down, WIDTH x 3 bytes each, on opaque
// black (transparent parts are black).
struct DecodedPicture {
  ReadStatus status = ReadStatus::Unreadable;
  PictureSize source;  // the file's own size
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rows;

  bool Ok() const { return status == ReadStatus::Ok; }
  ptrdiff_t Stride() const { return static_cast<ptrdiff_t>(width) * 3; }
};

// Decodes PATH once, scaled down to DecodedSize(..., LARGEST) while decoding. The size limit
// is checked from the header before any pixel is decoded. Any thread; COM is entered (and
// left) for the call when the thread has not entered it.
DecodedPicture DecodePicture(const std::wstring& path, SIZE largest);

}  // namespace vexlo::picture
