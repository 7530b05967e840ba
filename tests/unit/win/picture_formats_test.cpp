// The decoders that read PNG, JPEG and plain BMP files row by row: colours of every kind of
// file, scaling while decoding to the decoded size, and damaged files, against files the test
// writes with libpng, libjpeg and its own BMP writer.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "area_reducer.h"
#include "picture_decoder.h"
#include "picture_writers.h"
#include "test_files.h"

namespace vexlo::picture {
namespace {

namespace w = picture_writers;

struct Rgb {
  uint8_t r, g, b;
};

// The test picture: four quadrants of these colours, top-left, top-right, bottom-left,
// bottom-right. Each channel's value differs from the others' so a swapped order shows.
constexpr Rgb kQuadrants[4] = {{0x12, 0x89, 0xF0}, {0xF0, 0x12, 0x89}, {0x89, 0xF0, 0x12},
                               {0x40, 0x80, 0xC0}};

int Quadrant(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  return (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
}

uint8_t Gray(Rgb c) { return static_cast<uint8_t>((c.r + c.g + c.b) / 3); }

// Fills rows of the quadrant picture: CHANNELS samples of BITS bits per pixel, made from the
// quadrant's colour by SAMPLES (which writes channel values of 0 to 255).
w::RowFill Quadrants(uint32_t width, uint32_t height, int channels, int bits,
                     std::function<void(Rgb, int quadrant, uint16_t* samples)> samples) {
  return [=](uint32_t y, uint8_t* row) {
    for (uint32_t x = 0; x < width; ++x) {
      const int q = Quadrant(x, y, width, height);
      uint16_t values[4] = {};
      samples(kQuadrants[q], q, values);
      for (int c = 0; c < channels; ++c) {
        const size_t at = (size_t(x) * channels + c);
        if (bits == 16) {
          // High byte the value; the low byte anything, which cutting to 8 bits drops.
          row[at * 2] = static_cast<uint8_t>(values[c]);
          row[at * 2 + 1] = static_cast<uint8_t>(0x5A + c);
        } else {
          row[at] = static_cast<uint8_t>(values[c]);
        }
      }
    }
  };
}

void Rgb3(Rgb c, int, uint16_t* s) { s[0] = c.r, s[1] = c.g, s[2] = c.b; }
void Bgr4(Rgb c, int, uint16_t* s) { s[0] = c.b, s[1] = c.g, s[2] = c.r, s[3] = 0x33; }
void GrayOf(Rgb c, int, uint16_t* s) { s[0] = Gray(c); }
// The bottom-right quadrant half transparent, the top-right fully.
uint16_t AlphaOf(int quadrant) { return quadrant == 3 ? 0x80 : quadrant == 1 ? 0 : 0xFF; }
void Rgba(Rgb c, int q, uint16_t* s) { Rgb3(c, q, s), s[3] = AlphaOf(q); }
void GrayAlpha(Rgb c, int q, uint16_t* s) { s[0] = Gray(c), s[1] = AlphaOf(q); }
void PaletteIndex(Rgb, int q, uint16_t* s) { s[0] = static_cast<uint16_t>(q); }

Rgb OnBlack(Rgb c, uint16_t alpha) {
  auto over = [alpha](uint8_t v) { return static_cast<uint8_t>((v * alpha + 127) / 255); };
  return {over(c.r), over(c.g), over(c.b)};
}

// What the decoded copy shows of quadrant Q for each kind of file.
Rgb Plain(int q) { return kQuadrants[q]; }
Rgb Grayed(int q) { const uint8_t g = Gray(kQuadrants[q]); return {g, g, g}; }
Rgb Composed(int q) { return OnBlack(kQuadrants[q], AlphaOf(q)); }
Rgb GrayComposed(int q) { return OnBlack(Grayed(q), AlphaOf(q)); }

w::PngLayout Png(uint32_t width, uint32_t height, int type, int depth, bool interlaced = false) {
  w::PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.colorType = type;
  layout.bitDepth = depth;
  layout.interlaced = interlaced;
  return layout;
}

w::PngLayout PalettePng(uint32_t width, uint32_t height) {
  w::PngLayout layout = Png(width, height, PNG_COLOR_TYPE_PALETTE, 8);
  for (const Rgb& c : kQuadrants) layout.palette.push_back(png_color{c.r, c.g, c.b});
  for (int q = 0; q < 4; ++q) layout.paletteAlpha.push_back(static_cast<uint8_t>(AlphaOf(q)));
  return layout;
}

struct ColourCase {
  const char* name;
  std::function<bool(const std::wstring&)> write;
  uint32_t width, height;  // the file's
  SIZE largest;
  std::function<Rgb(int)> expected;
  int tolerance;  // JPEG is lossy
};

std::function<bool(const std::wstring&)> PngFile(w::PngLayout layout, int channels,
                                                 void (*samples)(Rgb, int, uint16_t*)) {
  return [=](const std::wstring& path) {
    return w::WritePng(path, layout,
                       Quadrants(layout.width, layout.height, channels, layout.bitDepth, samples));
  };
}

std::function<bool(const std::wstring&)> JpegFile(uint32_t width, uint32_t height, int components,
                                                  bool progressive) {
  return [=](const std::wstring& path) {
    w::JpegLayout layout;
    layout.width = width;
    layout.height = height;
    layout.components = components;
    layout.progressive = progressive;
    return w::WriteJpeg(path, layout,
                        Quadrants(width, height, components, 8, components == 1 ? GrayOf : Rgb3));
  };
}

std::function<bool(const std::wstring&)> BmpFile(uint32_t width, uint32_t height, int bits,
                                                 bool topDown) {
  return [=](const std::wstring& path) {
    const int channels = bits / 8;
    auto bgr = [](Rgb c, int q, uint16_t* s) { Bgr4(c, q, s); };
    return w::WriteBmp(path, width, height, bits, topDown, Quadrants(width, height, channels, 8, bgr));
  };
}

constexpr SIZE kOutput{1920, 1080};

void ExpectQuadrants(const DecodedPicture& picture, const std::function<Rgb(int)>& expected,
                     int tolerance) {
  for (int q = 0; q < 4; ++q) {
    // A quarter of the way into each quadrant, clear of the edges JPEG blurs.
    const int32_t x = picture.width / 4 + (q & 1) * picture.width / 2;
    const int32_t y = picture.height / 4 + (q >> 1) * picture.height / 2;
    const uint8_t* p = picture.rows.data() + picture.Stride() * y + x * 3;
    const Rgb want = expected(q);
    SCOPED_TRACE(testing::Message() << "quadrant " << q << " at " << x << ", " << y);
    EXPECT_LE(std::abs(p[2] - want.r), tolerance) << int(p[2]) << " for " << int(want.r);
    EXPECT_LE(std::abs(p[1] - want.g), tolerance) << int(p[1]) << " for " << int(want.g);
    EXPECT_LE(std::abs(p[0] - want.b), tolerance) << int(p[0]) << " for " << int(want.b);
  }
}

TEST(PictureFormats, EveryKindOfFileDecodesInItsColoursAtTheDecodedSize) {
  const ColourCase cases[] = {
      {"png 8-bit", PngFile(Png(64, 48, PNG_COLOR_TYPE_RGB, 8), 3, Rgb3), 64, 48, kOutput, Plain, 0},
      {"png 16-bit", PngFile(Png(64, 48, PNG_COLOR_TYPE_RGB, 16), 3, Rgb3), 64, 48, kOutput, Plain, 0},
      {"png 16-bit larger than the output",
       PngFile(Png(2400, 1350, PNG_COLOR_TYPE_RGB, 16), 3, Rgb3), 2400, 1350, kOutput, Plain, 0},
      {"png gray", PngFile(Png(64, 48, PNG_COLOR_TYPE_GRAY, 8), 1, GrayOf), 64, 48, kOutput, Grayed, 0},
      {"png gray 16-bit", PngFile(Png(64, 48, PNG_COLOR_TYPE_GRAY, 16), 1, GrayOf), 64, 48, kOutput,
       Grayed, 0},
      {"png palette with transparency", PngFile(PalettePng(64, 48), 1, PaletteIndex), 64, 48,
       kOutput, Composed, 1},
      {"png alpha on black", PngFile(Png(64, 48, PNG_COLOR_TYPE_RGB_ALPHA, 8), 4, Rgba), 64, 48,
       kOutput, Composed, 1},
      {"png 16-bit alpha on black", PngFile(Png(64, 48, PNG_COLOR_TYPE_RGB_ALPHA, 16), 4, Rgba), 64,
       48, kOutput, Composed, 1},
      {"png gray alpha on black", PngFile(Png(64, 48, PNG_COLOR_TYPE_GRAY_ALPHA, 8), 2, GrayAlpha),
       64, 48, kOutput, GrayComposed, 1},
      {"png interlaced", PngFile(Png(64, 48, PNG_COLOR_TYPE_RGB, 8, true), 3, Rgb3), 64, 48, kOutput,
       Plain, 0},
      {"png reduced unevenly", PngFile(Png(997, 601, PNG_COLOR_TYPE_RGB, 8), 3, Rgb3), 997, 601,
       SIZE{300, 200}, Plain, 0},
      {"jpeg full size", JpegFile(256, 192, 3, false), 256, 192, kOutput, Plain, 6},
      {"jpeg at 1/2", JpegFile(256, 192, 3, false), 256, 192, SIZE{128, 96}, Plain, 6},
      {"jpeg at 1/4", JpegFile(256, 192, 3, false), 256, 192, SIZE{64, 48}, Plain, 6},
      {"jpeg at 1/8", JpegFile(256, 192, 3, false), 256, 192, SIZE{32, 24}, Plain, 6},
      {"jpeg at 1/2, then reduced", JpegFile(1024, 768, 3, false), 1024, 768, SIZE{300, 200}, Plain,
       6},
      {"jpeg larger than the output", JpegFile(2560, 1440, 3, false), 2560, 1440, kOutput, Plain, 6},
      {"jpeg progressive at 1/4", JpegFile(256, 192, 3, true), 256, 192, SIZE{64, 48}, Plain, 6},
      {"jpeg gray at 1/8", JpegFile(256, 192, 1, false), 256, 192, SIZE{32, 24}, Grayed, 3},
      {"bmp 24-bit bottom-up", BmpFile(63, 47, 24, false), 63, 47, kOutput, Plain, 0},
      {"bmp 24-bit top-down", BmpFile(63, 47, 24, true), 63, 47, kOutput, Plain, 0},
      {"bmp 32-bit bottom-up", BmpFile(63, 47, 32, false), 63, 47, kOutput, Plain, 0},
      {"bmp 32-bit top-down", BmpFile(63, 47, 32, true), 63, 47, kOutput, Plain, 0},
      {"bmp larger than the output", BmpFile(2001, 1203, 24, false), 2001, 1203, kOutput, Plain, 0},
  };
  const std::wstring path = TempFile(L"vexlo_formats.picture");
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.write(path));
    const DecodedPicture picture = DecodePicture(path, c.largest);
    ASSERT_EQ(picture.status, ReadStatus::Ok);
    EXPECT_EQ(picture.source.width, c.width);
    EXPECT_EQ(picture.source.height, c.height);
    const SIZE size = DecodedSize(c.width, c.height, c.largest);
    ASSERT_EQ(picture.width, size.cx);
    ASSERT_EQ(picture.height, size.cy);
    ASSERT_EQ(picture.rows.size(), size_t(size.cx) * size.cy * 3);
    ExpectQuadrants(picture, c.expected, c.tolerance);
  }
  DeleteFileW(path.c_str());
}

TEST(PictureFormats, TheReducerAveragesTheAreaEachPixelCovers) {
  // 5 x 3 gray levels (the same in blue, green, red) into 2 x 1: columns 0-1 and 2-4.
  const uint8_t levels[3][5] = {{0, 10, 20, 30, 40}, {50, 60, 70, 80, 90}, {100, 110, 120, 130, 140}};
  uint8_t out[2 * 3] = {};
  AreaReducer reducer(5, 3, 2, 1, out);
  for (const auto& row : levels) {
    uint8_t bgr[5 * 3];
    for (int x = 0; x < 5; ++x) std::fill_n(bgr + x * 3, 3, row[x]);
    EXPECT_FALSE(reducer.Complete());
    reducer.AddRow(bgr, 3);
  }
  EXPECT_TRUE(reducer.Complete());
  EXPECT_EQ(out[0], 55);  // (0 + 10 + 50 + 60 + 100 + 110) / 6
  EXPECT_EQ(out[3], 80);  // (20 + 30 + 40 + 70 + 80 + 90 + 120 + 130 + 140) / 9
}

Bytes Cut(Bytes bytes, size_t keep) {
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

size_t Find(const Bytes& bytes, const char* tag) {
  const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
  return static_cast<size_t>(at - bytes.begin());
}

// A byte of the first IDAT's data changed, its CRC left as it was.
Bytes BadCrc(Bytes png) {
  png[Find(png, "IDAT") + 8] ^= 0x55;
  return png;
}

void PutBe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The first IDAT's data replaced by bytes that are no deflate stream, with a CRC that fits.
Bytes BadIdat(Bytes png) {
  const size_t tag = Find(png, "IDAT");
  const uint32_t length = (uint32_t(png[tag - 4]) << 24) | (uint32_t(png[tag - 3]) << 16) |
                          (uint32_t(png[tag - 2]) << 8) | png[tag - 1];
  for (uint32_t i = 0; i < length; ++i) png[tag + 4 + i] = static_cast<uint8_t>(0xF7 ^ i);
  PutBe32(png.data() + tag + 4 + length,
          static_cast<uint32_t>(crc32(0, png.data() + tag, length + 4)));
  return png;
}

// The last scan repeated COPIES more times: each is a pass over the picture.
Bytes MoreScans(const Bytes& jpeg, int copies) {
  const uint8_t sos[] = {0xFF, 0xDA};
  size_t last = 0;
  for (auto at = jpeg.begin(); (at = std::search(at, jpeg.end(), sos, sos + 2)) != jpeg.end(); ++at)
    last = static_cast<size_t>(at - jpeg.begin());
  const Bytes scan(jpeg.begin() + last, jpeg.end() - 2);  // up to the end-of-image marker
  Bytes out(jpeg.begin(), jpeg.end() - 2);
  for (int i = 0; i < copies; ++i) out.insert(out.end(), scan.begin(), scan.end());
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// A BMP whose header states more rows than the file holds.
Bytes TallerThanItsPixels(Bytes bmp) {
  bmp[22] = static_cast<uint8_t>(bmp[22] + 40);
  return bmp;
}

// A progressive JPEG's frame and first scan headers, without the scan: 6000 x 6000 gray
// (72 MB of coefficients).
Bytes HugeProgressiveHeader() {
  return {0xFF, 0xD8, 0xFF, 0xC2, 0, 11, 8, 0x17, 0x70, 0x17, 0x70, 1, 1, 0x11, 0,
          0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0, 0};
}

Bytes Written(const std::function<bool(const std::wstring&)>& write) {
  const std::wstring path = TempFile(L"vexlo_damage.source");
  const Bytes bytes = write(path) ? ReadBytes(path) : Bytes();
  DeleteFileW(path.c_str());
  return bytes;
}

TEST(PictureFormats, DamagedFilesAreUnreadableAndPicturesBeyondTheBudgetTooLarge) {
  const Bytes png = Written(PngFile(Png(300, 200, PNG_COLOR_TYPE_RGB, 8), 3, Rgb3));
  const Bytes jpeg = Written(JpegFile(256, 192, 3, false));
  const Bytes progressive = Written(JpegFile(64, 48, 1, true));
  const Bytes bmp = Written(BmpFile(63, 47, 24, false));
  // 1-bit black, quick to write: only its size matters.
  const Bytes bigInterlaced = Written([](const std::wstring& path) {
    return w::WritePng(path, Png(5000, 5000, PNG_COLOR_TYPE_GRAY, 1, true),
                       [](uint32_t, uint8_t* row) { std::fill_n(row, 5000 / 8, 0); });
  });
  ASSERT_FALSE(png.empty() || jpeg.empty() || progressive.empty() || bmp.empty() ||
               bigInterlaced.empty());
  struct Case {
    const char* name;
    Bytes bytes;
    ReadStatus status;
  };
  const Case cases[] = {
      {"png cut short", Cut(png, png.size() / 2), ReadStatus::Unreadable},
      {"png with a bad crc", BadCrc(png), ReadStatus::Unreadable},
      {"png with a bad idat", BadIdat(png), ReadStatus::Unreadable},
      {"jpeg cut short", Cut(jpeg, jpeg.size() / 2), ReadStatus::Unreadable},
      {"jpeg cut in its header", Cut(jpeg, 200), ReadStatus::Unreadable},
      {"jpeg with a few more scans", MoreScans(progressive, 40), ReadStatus::Ok},
      {"jpeg with too many scans", MoreScans(progressive, 300), ReadStatus::Unreadable},
      {"bmp whose header lies about its size", TallerThanItsPixels(bmp), ReadStatus::Unreadable},
      {"bmp cut short", Cut(bmp, bmp.size() - 10), ReadStatus::Unreadable},
      {"interlaced png beyond the budget", bigInterlaced, ReadStatus::TooLarge},
      {"progressive jpeg beyond the budget", HugeProgressiveHeader(), ReadStatus::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = WriteBytes(L"vexlo_damaged.picture", c.bytes);
    ASSERT_FALSE(path.empty());
    const DecodedPicture picture = DecodePicture(path, kOutput);
    EXPECT_EQ(picture.status, c.status);
    EXPECT_EQ(picture.rows.empty(), c.status != ReadStatus::Ok);
    DeleteFileW(path.c_str());
  }
}

}  // namespace
}  // namespace vexlo::picture
