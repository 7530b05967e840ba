#include "preview_picture.h"

#include <cstring>

#include "dib_stride.h"

namespace vexlo::preview {

std::optional<PictureGeometry> CheckPreviewHeader(const BITMAPINFOHEADER& header) {
  if (header.biBitCount != 24 && header.biBitCount != 32) return std::nullopt;
  if (header.biCompression != BI_RGB) return std::nullopt;
  if (header.biWidth <= 0 || header.biHeight <= 0) return std::nullopt;
  const uint64_t stride = win::DibStride(header.biWidth, header.biBitCount);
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
  const std::optional<PictureGeometry> geometry = CheckPreviewHeader(header);
  if (!geometry) {
    ++refused_;
    return PictureRefresh::Refused;
  }
  if (bitmap_ && header.biWidth == header_.biWidth && header.biHeight == header_.biHeight &&
      header.biBitCount == header_.biBitCount) {
    return PictureRefresh::Same;
  }
  // The bitmap reads the shared pixels in place: the rows are bottom-up, so it starts at the
  // last row of the block and steps backwards. (Wine's GdipCreateBitmapFromGdiDib copies the
  // pixels, and every frame would need a new bitmap.)
  uint8_t* pixels = const_cast<uint8_t*>(static_cast<const uint8_t*>(block->Pixels));
  uint8_t* lastRow = pixels + static_cast<size_t>(geometry->Stride) * (geometry->Height - 1);
  const Gdiplus::PixelFormat format =
      geometry->BitCount == 32 ? PixelFormat32bppRGB : PixelFormat24bppRGB;
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(geometry->Width, geometry->Height,
                                                  -static_cast<INT>(geometry->Stride), format,
                                                  lastRow);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) {
    ++refused_;
    return PictureRefresh::Refused;
  }
  BITMAPINFOHEADER clean{};
  clean.biSize = sizeof clean;
  clean.biWidth = header.biWidth;
  clean.biHeight = header.biHeight;
  clean.biPlanes = 1;
  clean.biBitCount = header.biBitCount;
  clean.biCompression = BI_RGB;
  bitmap_ = std::move(bitmap);
  header_ = clean;
  ++builds_;
  return PictureRefresh::Built;
}

}  // namespace vexlo::preview
