// The pictures the camera serves: formats and their sizes, the offered list, what a client
// may ask for, and the conversion of the composed picture into each format.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "output_formats.h"
#include "picture_conversion.h"
#include "vcs_rules.h"

namespace vcam {
namespace {

constexpr DWORD FourCc(const char (&s)[5]) {
  return DWORD(uint8_t(s[0])) | DWORD(uint8_t(s[1])) << 8 | DWORD(uint8_t(s[2])) << 16 |
         DWORD(uint8_t(s[3])) << 24;
}

BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits, DWORD compression,
                        DWORD sizeImage = 0) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = compression;
  h.biSizeImage = sizeImage;
  return h;
}

TEST(PixelFormats, ImageSizesComeFromWidthHeightAndFormat) {
  struct Case {
    PixelFormat format;
    int32_t width, height;
    uint32_t bytes;
  };
  const Case cases[] = {
      {PixelFormat::Rgb24, 1920, 1080, 6220800}, {PixelFormat::Rgb24, 5, 2, 32},
      {PixelFormat::Rgb24, 854, -480, 1230720},  {PixelFormat::Rgb32, 1920, 1080, 8294400},
      {PixelFormat::Yuy2, 1280, 720, 1843200},   {PixelFormat::Nv12, 1920, 1080, 3110400},
      {PixelFormat::I420, 854, 480, 614880},     {PixelFormat::I420, 640, 360, 345600},
      {PixelFormat::Rgb32, 70000, 70000, UINT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImageSizeFor(c.format, c.width, c.height), c.bytes)
        << NameOf(c.format) << " " << c.width << "x" << c.height;
}

TEST(PixelFormats, HeadersNameTheirFormat) {
  EXPECT_EQ(PixelFormatOf(Header(8, 8, 24, BI_RGB)), PixelFormat::Rgb24);
  EXPECT_EQ(PixelFormatOf(Header(8, 8, 32, BI_RGB)), PixelFormat::Rgb32);
  EXPECT_EQ(PixelFormatOf(Header(8, 8, 16, FourCc("YUY2"))), PixelFormat::Yuy2);
  EXPECT_EQ(PixelFormatOf(Header(8, 8, 12, FourCc("NV12"))), PixelFormat::Nv12);
  EXPECT_EQ(PixelFormatOf(Header(8, 8, 12, FourCc("I420"))), PixelFormat::I420);
  EXPECT_EQ(PixelFormatOf(Header(8, 8, 12, FourCc("IYUV"))), PixelFormat::I420);
  EXPECT_FALSE(PixelFormatOf(Header(8, 8, 16, BI_RGB)));
  EXPECT_FALSE(PixelFormatOf(Header(8, 8, 16, FourCc("UYVY"))));
  EXPECT_FALSE(PixelFormatOf(Header(8, 8, 24, BI_BITFIELDS)));
}

TEST(PixelFormats, OnlyPicturesTheCameraCanServeAreAccepted) {
  struct Case {
    const char* what;
    BITMAPINFOHEADER header;
    bool served;
  };
  const Case cases[] = {
      {"rgb24 1080p", Header(1920, 1080, 24, BI_RGB), true},
      {"rgb24 odd width", Header(853, 480, 24, BI_RGB), true},
      {"rgb24 top-down", Header(640, -480, 24, BI_RGB), true},
      {"rgb32 top-down", Header(640, -480, 32, BI_RGB), true},
      {"yuy2", Header(640, 480, 16, FourCc("YUY2")), true},
      {"yuy2 odd width", Header(641, 480, 16, FourCc("YUY2")), false},
      {"yuy2 odd height", Header(640, 481, 16, FourCc("YUY2")), true},
      {"nv12 odd width", Header(853, 480, 12, FourCc("NV12")), false},
      {"i420 odd height", Header(854, 481, 12, FourCc("I420")), false},
      {"nv12 negative height", Header(640, -480, 12, FourCc("NV12")), false},
      {"zero width", Header(0, 480, 24, BI_RGB), false},
      {"negative width", Header(-640, 480, 24, BI_RGB), false},
      {"zero height", Header(640, 0, 24, BI_RGB), false},
      {"4096 square", Header(4096, 4096, 32, BI_RGB), true},
      {"over 4096 wide", Header(4098, 480, 16, FourCc("YUY2")), false},
      {"over 4096 high", Header(640, -4097, 24, BI_RGB), false},
      {"unknown subtype", Header(640, 480, 16, FourCc("UYVY")), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanServe(c.header), c.served) << c.what;
}

TEST(PixelFormats, AClientsStaleImageSizeIsReplaced) {
  // ffmpeg and many others change the size of an offered type and keep its biSizeImage.
  for (DWORD stale : {0u, 230400u, 99999999u}) {
    const BITMAPINFOHEADER asked = Header(1920, 1080, 24, BI_RGB, stale);
    EXPECT_EQ(NormalizedHeader(asked).biSizeImage, 6220800u) << stale;
    const BITMAPINFOHEADER nv12 = Header(1280, 720, 12, FourCc("NV12"), stale);
    EXPECT_EQ(NormalizedHeader(nv12).biSizeImage, 1382400u) << stale;
  }
}

TEST(PixelFormats, SubtypeMustNameTheHeadersFormat) {
  const BITMAPINFOHEADER yuy2 = Header(640, 480, 16, FourCc("YUY2"));
  EXPECT_TRUE(SubtypeMatches(SubtypeOf(PixelFormat::Yuy2), yuy2));
  EXPECT_TRUE(SubtypeMatches(GUID_NULL, yuy2));
  EXPECT_FALSE(SubtypeMatches(MEDIASUBTYPE_RGB24, yuy2));
  EXPECT_TRUE(SubtypeMatches(MEDIASUBTYPE_RGB32, Header(8, 8, 32, BI_RGB)));
  EXPECT_FALSE(SubtypeMatches(MEDIASUBTYPE_RGB24, Header(8, 8, 32, BI_RGB)));
}

TEST(OfferedFormats, StudioSizeFirstThenTheUsualSizesInEveryFormatAndRate) {
  const std::optional<PictureSize> studio = StudioOutputSize(2);  // 480p as the export names it
  ASSERT_TRUE(studio);
  EXPECT_EQ(*studio, (PictureSize{720, 480}));
  EXPECT_EQ(LastOfferedPosition(studio), 9 + 5 * 5 * 3 - 1);
  const auto at = [&](int position) { return OfferedFormatAt(position, studio); };
  EXPECT_FALSE(at(8));
  EXPECT_EQ(at(9)->size, (PictureSize{720, 480}));
  EXPECT_EQ(at(9)->format, PixelFormat::Rgb24);
  EXPECT_EQ(at(9)->frameDuration, 333333);
  EXPECT_EQ(at(10)->frameDuration, 400000);
  EXPECT_EQ(at(11)->frameDuration, 166666);
  EXPECT_EQ(at(12)->format, PixelFormat::Rgb32);
  EXPECT_EQ(at(9 + 3 * 3)->format, PixelFormat::Nv12);
  EXPECT_EQ(at(9 + 15)->size, (PictureSize{1920, 1080}));
  EXPECT_EQ(at(LastOfferedPosition(studio))->size, (PictureSize{640, 360}));
  EXPECT_EQ(at(LastOfferedPosition(studio))->format, PixelFormat::I420);
  EXPECT_FALSE(at(LastOfferedPosition(studio) + 1));

  // A studio size among the usual ones is offered once, first.
  const std::optional<PictureSize> p720 = StudioOutputSize(1);
  EXPECT_EQ(LastOfferedPosition(p720), 9 + 4 * 15 - 1);
  EXPECT_EQ(OfferedFormatAt(9, p720)->size, (PictureSize{1280, 720}));
  EXPECT_EQ(OfferedFormatAt(9 + 15, p720)->size, (PictureSize{1920, 1080}));
  EXPECT_EQ(OfferedFormatAt(9 + 30, p720)->size, (PictureSize{854, 480}));
  // Without a studio choice, the usual four.
  EXPECT_FALSE(StudioOutputSize(4));
  EXPECT_FALSE(StudioOutputSize(0xFFFFFFFF));
  EXPECT_EQ(LastOfferedPosition(std::nullopt), 9 + 4 * 15 - 1);
}

TEST(OfferedFormats, EveryOfferedTypeIsOneTheCameraAccepts) {
  const std::optional<PictureSize> studio = StudioOutputSize(3);
  for (int position = 9; position <= LastOfferedPosition(studio); ++position) {
    AM_MEDIA_TYPE type{};
    ASSERT_EQ(MakeVideoType(VideoInfoFor(*OfferedFormatAt(position, studio)), type), S_OK);
    EXPECT_EQ(ValidateFormat(&type), S_OK) << position;
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
    EXPECT_EQ(type.lSampleSize, info->bmiHeader.biSizeImage);
    EXPECT_EQ(info->bmiHeader.biSizeImage, NormalizedHeader(info->bmiHeader).biSizeImage);
    CoTaskMemFree(type.pbFormat);
  }
}

// --- Conversion ---------------------------------------------------------------------------

// A bottom-up 24-bit canvas whose top half is one colour and bottom half another.
struct TwoColourCanvas {
  TwoColourCanvas(int w, int h, const BYTE (&topBgr)[3], const BYTE (&bottomBgr)[3])
      : width(w), height(h), rowBytes(Rgb24ImageSize(w, 1)), bits(Rgb24ImageSize(w, h)) {
    for (int y = 0; y < h; ++y) {  // y counted from the top of the picture
      BYTE* row = bits.data() + static_cast<size_t>(h - 1 - y) * rowBytes;
      const BYTE* colour = y < h / 2 ? topBgr : bottomBgr;
      for (int x = 0; x < w; ++x) std::memcpy(row + 3 * x, colour, 3);
    }
  }
  PictureRows Rows() { return DibRows(bits.data(), rowBytes, height, false); }
  int width, height;
  uint32_t rowBytes;
  std::vector<BYTE> bits;
};

// BT.601 limited range: white Y 235, black Y 16, neutral chroma 128; pure red Y 81, U 90,
// V 240; pure blue Y 41, U 240, V 110.
TEST(PictureConversion, YuvIsBt601LimitedRangeTopDown) {
  const BYTE red[3] = {0, 0, 255}, blue[3] = {255, 0, 0};
  TwoColourCanvas canvas(8, 4, red, blue);
  PictureConverter converter;
  const auto within = [](int got, int want) { return std::abs(got - want) <= 2; };
  for (PixelFormat format : {PixelFormat::Nv12, PixelFormat::I420, PixelFormat::Yuy2}) {
    std::vector<BYTE> out(ImageSizeFor(format, 8, 4), 0xEE);
    ASSERT_TRUE(converter.Convert(canvas.Rows(), 8, 4, format, false, out.data(),
                                  static_cast<uint32_t>(out.size())))
        << NameOf(format);
    // Where the first pixel of the top row and of the bottom row keep Y, U and V.
    struct Offsets {
      size_t yTop, uTop, vTop, yBottom, uBottom, vBottom;
    };
    Offsets at{};
    if (format == PixelFormat::Yuy2) {  // Y0 U Y1 V, 16 bytes a row
      at = {0, 1, 3, 3 * 16, 3 * 16 + 1, 3 * 16 + 3};
    } else if (format == PixelFormat::Nv12) {  // luma 8 x 4, then two rows of U V pairs
      at = {0, 32, 33, 3 * 8, 40, 41};
    } else {  // luma 8 x 4, then U 4 x 2, then V 4 x 2
      at = {0, 32, 40, 3 * 8, 36, 44};
    }
    const int yTop = out[at.yTop], uTop = out[at.uTop], vTop = out[at.vTop];
    const int yBottom = out[at.yBottom], uBottom = out[at.uBottom], vBottom = out[at.vBottom];
    EXPECT_TRUE(within(yTop, 81) && within(uTop, 90) && within(vTop, 240))
        << NameOf(format) << " red " << yTop << " " << uTop << " " << vTop;
    EXPECT_TRUE(within(yBottom, 41) && within(uBottom, 240) && within(vBottom, 110))
        << NameOf(format) << " blue " << yBottom << " " << uBottom << " " << vBottom;
  }
}

TEST(PictureConversion, Rgb32KeepsTheRowOrderAskedFor) {
  const BYTE white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  TwoColourCanvas canvas(6, 4, white, black);
  PictureConverter converter;
  std::vector<BYTE> out(ImageSizeFor(PixelFormat::Rgb32, 6, 4));
  // Bottom-up: the first row in memory is the picture's last (black).
  ASSERT_TRUE(converter.Convert(canvas.Rows(), 6, 4, PixelFormat::Rgb32, false, out.data(),
                                static_cast<uint32_t>(out.size())));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[out.size() - 2], 255);
  ASSERT_TRUE(converter.Convert(canvas.Rows(), 6, 4, PixelFormat::Rgb32, true, out.data(),
                                static_cast<uint32_t>(out.size())));
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[out.size() - 2], 0);
}

TEST(PictureConversion, RefusesWhatItCannotWrite) {
  const BYTE grey[3] = {128, 128, 128};
  TwoColourCanvas canvas(6, 4, grey, grey);
  PictureConverter converter;
  std::vector<BYTE> out(ImageSizeFor(PixelFormat::Nv12, 6, 4), 0x55);
  const auto bytes = static_cast<uint32_t>(out.size());
  EXPECT_FALSE(converter.Convert(canvas.Rows(), 6, 4, PixelFormat::Nv12, false, out.data(),
                                 bytes - 1));
  EXPECT_FALSE(converter.Convert(canvas.Rows(), 5, 4, PixelFormat::Nv12, false, out.data(), bytes));
  EXPECT_FALSE(converter.Convert(canvas.Rows(), 6, 4, PixelFormat::Rgb24, false, out.data(), bytes));
  EXPECT_EQ(out[0], 0x55);  // nothing written
}

}  // namespace
}  // namespace vcam
