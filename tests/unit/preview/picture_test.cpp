// The preview block's header as the preview trusts it, and the bitmap the preview builds over
// the block's pixels: in place, rebuilt when the size or bit count changes, kept when a
// header is refused.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>

#include "preview_picture.h"

using namespace vexlo::preview;

namespace {

BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits, DWORD compression = BI_RGB) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = compression;
  return h;
}

// Pixel (x, y), y from the top, of a bottom-up 24-bit picture in BLOCK.
void Put24(PreviewMemory& block, int width, int height, int x, int y, COLORREF colour) {
  const int stride = (width * 3 + 3) & ~3;
  uint8_t* p = block.Pixels + (height - 1 - y) * stride + x * 3;
  p[0] = GetBValue(colour);
  p[1] = GetGValue(colour);
  p[2] = GetRValue(colour);
}

COLORREF At(Gdiplus::Bitmap* bitmap, int x, int y) {
  Gdiplus::Color c;
  if (bitmap->GetPixel(x, y, &c) != Gdiplus::Ok) return CLR_INVALID;
  return RGB(c.GetR(), c.GetG(), c.GetB());
}

}  // namespace

TEST(PreviewPictureHeader, OnlyPicturesTheBlockCanHoldAreAccepted) {
  struct Row {
    const char* what;
    BITMAPINFOHEADER header;
    bool accepted;
    uint32_t stride;
    uint64_t bytes;
  };
  const Row rows[] = {
      {"1080p, 24 bits", Header(1920, 1080, 24), true, 5760, 6220800},
      {"the preview's own size", Header(940, 529, 24), true, 2820, 1491780},
      {"rows padded to 4 bytes", Header(1, 1, 24), true, 4, 4},
      {"32 bits", Header(1920, 1080, 32), true, 7680, 8294400},
      {"the largest 24-bit picture", Header(2560, 1600, 24), true, 7680, 12288000},
      {"exactly the block, 32 bits", Header(2560, 1200, 32), true, 10240, 12288000},
      {"one row more than the block", Header(2560, 1601, 24), false, 0, 0},
      {"one column more, rows too long", Header(2561, 1600, 24), false, 0, 0},
      {"16 bits", Header(640, 480, 16), false, 0, 0},
      {"8 bits", Header(640, 480, 8), false, 0, 0},
      {"0 bits", Header(640, 480, 0), false, 0, 0},
      {"zero width", Header(0, 480, 24), false, 0, 0},
      {"negative width", Header(-640, 480, 24), false, 0, 0},
      {"zero height", Header(640, 0, 24), false, 0, 0},
      {"top-down (negative height)", Header(640, -480, 24), false, 0, 0},
      {"bit fields", Header(640, 480, 32, BI_BITFIELDS), false, 0, 0},
      {"compressed", Header(640, 480, 24, BI_JPEG), false, 0, 0},
      {"sizes whose product overflows 32 bits", Header(0x7fffffff, 0x7fffffff, 32), false, 0, 0},
      {"all zero", BITMAPINFOHEADER{}, false, 0, 0},
  };
  for (const Row& row : rows) {
    const auto geometry = CheckPreviewHeader(row.header);
    EXPECT_EQ(geometry.has_value(), row.accepted) << row.what;
    if (geometry && row.accepted) {
      EXPECT_EQ(geometry->Stride, row.stride) << row.what;
      EXPECT_EQ(geometry->Bytes, row.bytes) << row.what;
      EXPECT_EQ(geometry->Width, row.header.biWidth) << row.what;
      EXPECT_EQ(geometry->Height, row.header.biHeight) << row.what;
    }
  }
}

TEST(PreviewPicture, TheBitmapReadsTheBlockInPlaceAndIsRebuiltOnlyWhenTheFormatChanges) {
  auto block = std::make_unique<PreviewMemory>();
  PreviewPicture picture;
  EXPECT_EQ(picture.Refresh(block.get()), PictureRefresh::Refused) << "an empty block";
  EXPECT_EQ(picture.Bitmap(), nullptr);
  EXPECT_EQ(picture.Refresh(nullptr), PictureRefresh::Refused);

  block->Header = Header(8, 4, 24);
  Put24(*block, 8, 4, 0, 0, RGB(255, 0, 0));
  Put24(*block, 8, 4, 7, 3, RGB(0, 0, 255));
  ASSERT_EQ(picture.Refresh(block.get()), PictureRefresh::Built);
  Gdiplus::Bitmap* first = picture.Bitmap();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWidth(), 8u);
  EXPECT_EQ(first->GetHeight(), 4u);
  EXPECT_EQ(At(first, 0, 0), RGB(255, 0, 0)) << "the top row is the last row of the block";
  EXPECT_EQ(At(first, 7, 3), RGB(0, 0, 255));

  // A new frame in the same format: the same bitmap shows it.
  Put24(*block, 8, 4, 0, 0, RGB(0, 255, 0));
  EXPECT_EQ(picture.Refresh(block.get()), PictureRefresh::Same);
  EXPECT_EQ(picture.Bitmap(), first);
  EXPECT_EQ(At(first, 0, 0), RGB(0, 255, 0)) << "the bitmap does not read the block in place";
  EXPECT_EQ(picture.BuildCount(), 1u);

  // Hostile headers: refused, the last good picture stays.
  const BITMAPINFOHEADER hostile[] = {Header(8, 4, 16), Header(2561, 1600, 24),
                                      Header(-8, 4, 24), Header(8, -4, 24),
                                      Header(0x40000000, 0x40000000, 32)};
  for (const BITMAPINFOHEADER& h : hostile) {
    block->Header = h;
    EXPECT_EQ(picture.Refresh(block.get()), PictureRefresh::Refused);
    EXPECT_EQ(picture.Bitmap(), first);
    EXPECT_EQ(picture.Header().biWidth, 8);
    EXPECT_EQ(picture.Header().biBitCount, 24);
  }
  EXPECT_EQ(picture.RefusedCount(), 1u + std::size(hostile));

  // The bit count alone changes: a new bitmap in the new format.
  block->Header = Header(8, 4, 32);
  ASSERT_EQ(picture.Refresh(block.get()), PictureRefresh::Built);
  EXPECT_EQ(picture.Header().biBitCount, 32);
  EXPECT_EQ(picture.BuildCount(), 2u);
  // The size changes.
  block->Header = Header(16, 4, 32);
  ASSERT_EQ(picture.Refresh(block.get()), PictureRefresh::Built);
  EXPECT_EQ(picture.Bitmap()->GetWidth(), 16u);
  EXPECT_EQ(picture.Refresh(block.get()), PictureRefresh::Same);
  EXPECT_EQ(picture.BuildCount(), 3u);
}
