#pragma once
// The picture the filter composed last, as the preview shows it: a GDI+ bitmap built over
// the pixels of the preview block in place, so later frames need no rebuild. The block's
// header is written by another process and is not trusted: a header that does not describe
// a picture the block can hold is refused and the last good picture stays.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "layer_records.h"

namespace vexlo::preview {

struct PictureGeometry {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitCount = 0;
  uint32_t Stride = 0;  // bytes per row, rows padded to 4 bytes
  uint64_t Bytes = 0;   // Stride x Height
};

// The geometry of HEADER when it describes an uncompressed 24- or 32-bit bottom-up picture
// with positive width and height whose rows fit the block's kPreviewPixelBytes; else none.
std::optional<PictureGeometry> CheckPreviewHeader(const BITMAPINFOHEADER& header);

enum class PictureRefresh {
  Built,    // a new bitmap was built (first picture, or the size or bit count changed)
  Same,     // the bitmap in place already shows the block's picture
  Refused,  // the header was refused; the last good bitmap, if any, stays
};

class PreviewPicture {
 public:
  PreviewPicture() = default;
  PreviewPicture(const PreviewPicture&) = delete;
  PreviewPicture& operator=(const PreviewPicture&) = delete;

  // Reads BLOCK's header once and builds a bitmap over BLOCK's pixels when it changed.
  // Gdiplus must be started. BLOCK may be null (nothing changes: Refused).
  PictureRefresh Refresh(const PreviewMemory* block);

  // The bitmap to draw, or null before the first good picture.
  Gdiplus::Bitmap* Bitmap() const { return bitmap_.get(); }
  // The header the bitmap was built from (zero before the first).
  const BITMAPINFOHEADER& Header() const { return header_; }
  uint64_t BuildCount() const { return builds_; }
  uint64_t RefusedCount() const { return refused_; }

 private:
  BITMAPINFOHEADER header_{};
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
  uint64_t builds_ = 0;
  uint64_t refused_ = 0;
};

}  // namespace vexlo::preview
