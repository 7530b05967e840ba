// Picture files for image layers: the size limit, sizes read from headers, and decoding
// through the system's WIC decoders, with pictures written by ImageMagick at build time and
// headers written by the test.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture_decoder.h"
#include "test_files.h"

namespace vexlo::picture {
namespace {

TEST(PictureLimits, RefusesSidesAndAreasBeyondTheLimit) {
  struct Case {
    uint32_t width, height;
    SizeVerdict verdict;
  };
  const Case cases[] = {{0, 10, SizeVerdict::Empty},
                        {10, 0, SizeVerdict::Empty},
                        {1, 1, SizeVerdict::Fits},
                        {8000, 8000, SizeVerdict::Fits},
                        {10000, 10000, SizeVerdict::Fits},  // exactly 100 megapixels
                        {10000, 10001, SizeVerdict::TooLarge},
                        {16384, 6103, SizeVerdict::Fits},
                        {16384, 6104, SizeVerdict::TooLarge},
                        {16385, 1, SizeVerdict::TooLarge},
                        {1, 16385, SizeVerdict::TooLarge},
                        {0xFFFFFFFFu, 0xFFFFFFFFu, SizeVerdict::TooLarge}};
  for (const Case& c : cases) {
    EXPECT_EQ(CheckPictureSize(c.width, c.height), c.verdict) << c.width << " x " << c.height;
  }
}

TEST(PictureLimits, TheDecodedCopyIsNeverLargerThanTheLargestShownSize) {
  struct Case {
    uint32_t width, height;
    LONG cx, cy;
  };
  const Case cases[] = {{8000, 8000, 1920, 1080},
                        {640, 480, 640, 480},
                        {3000, 500, 1920, 500},
                        {100, 5000, 100, 1080},
                        {1920, 1080, 1920, 1080}};
  for (const Case& c : cases) {
    const SIZE size = DecodedSize(c.width, c.height, SIZE{1920, 1080});
    EXPECT_EQ(size.cx, c.cx) << c.width << " x " << c.height;
    EXPECT_EQ(size.cy, c.cy) << c.width << " x " << c.height;
  }
}

Bytes PngHeader(uint32_t width, uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, height}) {
    for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(v >> shift));
  }
  b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type, ..., CRC
  return b;
}

// Start of image, a JFIF segment, fill bytes, then a progressive frame header.
Bytes JpegHeader(uint16_t width, uint16_t height) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xC2, 0, 17, 8});
  b.insert(b.end(), {static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                     static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 3});
  b.insert(b.end(), 9, 0);
  return b;
}

Bytes BmpHeader(int32_t width, int32_t height, uint32_t headerSize = 40) {
  Bytes b(14 + headerSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(14, headerSize);
  if (headerSize == 12) {
    b[18] = static_cast<uint8_t>(width);
    b[19] = static_cast<uint8_t>(width >> 8);
    b[20] = static_cast<uint8_t>(height);
    b[21] = static_cast<uint8_t>(height >> 8);
  } else {
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
  }
  return b;
}

TEST(PictureHeaders, GiveTheSizeOfTheCommonFormatsAndNothingForDamage) {
  Bytes cutPng = PngHeader(640, 480);
  cutPng.resize(20);
  Bytes scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0, 0};
  Bytes badLength = {0xFF, 0xD8, 0xFF, 0xE1, 0, 1, 0, 0};
  Bytes jpegCut = JpegHeader(800, 600);
  jpegCut.resize(26);
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0x80, 0x02, 0xE0, 0x01, 0, 0, 0};
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  struct Case {
    const char* name;
    Bytes bytes;
    bool found;
    uint32_t width, height;
  };
  const Case cases[] = {{"png", PngHeader(20000, 300), true, 20000, 300},
                        {"png cut short", cutPng, false, 0, 0},
                        {"jpeg", JpegHeader(8000, 6000), true, 8000, 6000},
                        {"jpeg cut in its frame header", jpegCut, false, 0, 0},
                        {"jpeg without a frame", scanFirst, false, 0, 0},
                        {"jpeg with a broken length", badLength, false, 0, 0},
                        {"gif", gif, true, 640, 480},
                        {"bmp bottom-up", BmpHeader(1024, 768), true, 1024, 768},
                        {"bmp top-down", BmpHeader(1024, -768), true, 1024, 768},
                        {"bmp core header", BmpHeader(300, 200, 12), true, 300, 200},
                        {"bmp negative width", BmpHeader(-5, 10), false, 0, 0},
                        {"text", text, false, 0, 0},
                        {"nothing", {}, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto size = SizeFromHeader(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(size.has_value(), c.found);
    if (!size) continue;
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
}

// Built by ImageMagick beside the tests (tests/unit/win/CMakeLists.txt).
std::wstring TestPicture(const wchar_t* name) {
  wchar_t full[MAX_PATH] = {};
  GetFullPathNameW((std::wstring(L"test_pictures\\") + name).c_str(), MAX_PATH, full, nullptr);
  return full;
}

TEST(PictureFiles, HugePicturesAreRefusedFromTheirHeaderBeforeAnyDecoding) {
  // Only headers: a decoder could not decode them, so TooLarge can come from the header alone.
  const std::wstring png = WriteBytes(L"vexlo_huge.png", PngHeader(20000, 20000));
  const std::wstring jpeg = WriteBytes(L"vexlo_huge.jpg", JpegHeader(12000, 9000));
  for (const std::wstring& path : {png, jpeg}) {
    ASSERT_FALSE(path.empty());
    const SizeResult size = ReadPictureSize(path);
    EXPECT_EQ(size.status, ReadStatus::TooLarge);
    const DecodedPicture decoded = DecodePicture(path, SIZE{1920, 1080});
    EXPECT_EQ(decoded.status, ReadStatus::TooLarge);
    EXPECT_TRUE(decoded.rows.empty());
    DeleteFileW(path.c_str());
  }
  EXPECT_EQ(ReadPictureSize(png).status, ReadStatus::Unreadable);  // gone
}

TEST(PictureFiles, NonPicturesAndMissingFilesAreUnreadable) {
  const std::wstring text = WriteBytes(L"vexlo_notes.png", {'n', 'o', 't', 'e', 's'});
  for (const std::wstring& path : {text, TempFile(L"vexlo_missing.png"), std::wstring()}) {
    EXPECT_EQ(ReadPictureSize(path).status, ReadStatus::Unreadable);
    EXPECT_EQ(DecodePicture(path, SIZE{1920, 1080}).status, ReadStatus::Unreadable);
  }
  DeleteFileW(text.c_str());
}

// Blue, green, red bytes of the decoded copy at (x, y).
uint32_t Bgr(const DecodedPicture& picture, int32_t x, int32_t y) {
  const uint8_t* p = picture.rows.data() + picture.Stride() * y + x * 3;
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

TEST(PictureFiles, ASixteenBitPngDecodesInItsColoursScaledToTheLargestShownSize) {
  // 2400 x 1350, 16 bits a channel: quadrants whose low bytes differ from their high bytes,
  // and a bottom-right one of transparent red.
  const std::wstring path = TestPicture(L"quadrants16.png");
  const SizeResult size = ReadPictureSize(path);
  ASSERT_EQ(size.status, ReadStatus::Ok);
  EXPECT_EQ(size.size.width, 2400u);
  EXPECT_EQ(size.size.height, 1350u);
  const DecodedPicture picture = DecodePicture(path, SIZE{1920, 1080});
  ASSERT_TRUE(picture.Ok());
  EXPECT_EQ(picture.width, 1920);
  EXPECT_EQ(picture.height, 1080);
  ASSERT_EQ(picture.rows.size(), 1920u * 1080u * 3u);
  EXPECT_EQ(Bgr(picture, 480, 270), 0xF08912u);   // 0x1234, 0x89AB, 0xF0E1 in red, green, blue
  EXPECT_EQ(Bgr(picture, 1440, 270), 0x8912F0u);  // 0xF0E1, 0x1234, 0x89AB
  EXPECT_EQ(Bgr(picture, 480, 810), 0x12F089u);   // 0x89AB, 0xF0E1, 0x1234
  EXPECT_EQ(Bgr(picture, 1440, 810), 0x000000u);  // transparent: on black
}

TEST(PictureFiles, SmallPicturesKeepTheirOwnSize) {
  const DecodedPicture picture = DecodePicture(TestPicture(L"quadrants16.png"), SIZE{600, 400});
  ASSERT_TRUE(picture.Ok());
  EXPECT_EQ(picture.width, 600);
  EXPECT_EQ(picture.height, 400);
  const DecodedPicture small = DecodePicture(TestPicture(L"small8.gif"), SIZE{1920, 1080});
  ASSERT_TRUE(small.Ok());
  EXPECT_EQ(small.width, 40);
  EXPECT_EQ(small.height, 30);
  EXPECT_EQ(Bgr(small, 20, 15), 0x0000FFu);  // red
}

}  // namespace
}  // namespace vexlo::picture
