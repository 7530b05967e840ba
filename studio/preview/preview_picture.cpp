#include "preview_picture.h"

#include <cstring>

namespace vexlo::preview {

std::optional<PictureGeometry> CheckPreviewHeader(const BITMAPINFOHEADER& header) {
  if (header.biBitCount != 24 && header.biBitCount != 32) return std::nullopt;
  if (header.biCompression != BI_RGB) return std::nullopt;
  if (header.biWidth <= 0 || header.biHeight <= 0) return std::nullopt;
  const uint64_t rowBits = static_cast<uint64_t>(header.biWidth) * header.biBitCount;
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  const uint64_t bytes = stride * static_cast<uint64_t>(header.biHeight);
  if (bytes > kPreviewPixelBytes) return std::nullopt;
  return PictureGeometry{header.biWidth, header.biHeight, header.biBitCount,
                         static_cast<uint32_t>(stride), bytes};
}

PictureRefresh PreviewPicture::Refresh(const PreviewMemory* block) {
  if (!block) return PictureRefresh::Refused;
  // One copy: the filter may rewrite the header while we look at it.
  BITMAPINFOHEADER header;
  std::memcpy(&header, &block->Header, sizeof header);
  if (!CheckPreviewHeader(header)) {
    ++refused_;
    return PictureRefresh::Refused;
  }
  if (bitmap_ && header.biWidth == header_.biWidth && header.biHeight == header_.biHeight &&
      header.biBitCount == header_.biBitCount) {
    return PictureRefresh::Same;
  }
  // Only what the check looked at describes the bitmap: no colour table, no masks.
  BITMAPINFOHEADER clean{};
  clean.biSize = sizeof clean;
  clean.biWidth = header.biWidth;
  clean.biHeight = header.biHeight;
  clean.biPlanes = 1;
  clean.biBitCount = header.biBitCount;
  clean.biCompression = BI_RGB;
  BITMAPINFO info{};
  info.bmiHeader = clean;
  // The bitmap reads the shared pixels in place.
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(
      &info, const_cast<uint8_t*>(static_cast<const uint8_t*>(block->Pixels)));
  if (bitmap->GetLastStatus() != Gdiplus::Ok) {
    ++refused_;
    return PictureRefresh::Refused;
  }
  bitmap_ = std::move(bitmap);
  header_ = clean;
  ++builds_;
  return PictureRefresh::Built;
}

}  // namespace vexlo::preview
