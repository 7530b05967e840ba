// Image layers drawn into a real DIB-section canvas: pixel for pixel at their added size,
// stretched once resized; pictures written with GDI+ as fixtures.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "overlay_image.h"
#include "overlay_rules.h"
#include "layer_canvas.h"

namespace vcam {
namespace {

using test::TestCanvas;

constexpr COLORREF kGrey = RGB(30, 30, 30);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

bool EncoderClsid(const wchar_t* mime, CLSID* clsid) {
  UINT count = 0, bytes = 0;
  Gdiplus::GetImageEncodersSize(&count, &bytes);
  std::vector<BYTE> buffer(bytes);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(encoders[i].MimeType, mime) == 0) {
      *clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

// A 64 x 48 picture in quadrants: red top left, green top right, blue bottom left, and a
// fully transparent bottom right.
std::wstring WriteQuadrantPng(const std::wstring& folder) {
  Gdiplus::Bitmap picture(64, 48, PixelFormat32bppARGB);
  for (UINT y = 0; y < 48; ++y) {
    for (UINT x = 0; x < 64; ++x) {
      Gdiplus::ARGB argb = 0x00000000;
      if (y < 24) argb = x < 32 ? 0xFFFF0000 : 0xFF00FF00;
      else if (x < 32) argb = 0xFF0000FF;
      picture.SetPixel(x, y, Gdiplus::Color(argb));
    }
  }
  CLSID png;
  if (!EncoderClsid(L"image/png", &png)) return L"";
  const std::wstring path = folder + L"\\quadrants.png";
  if (picture.Save(path.c_str(), &png, nullptr) != Gdiplus::Ok) return L"";
  return path;
}

ImageLayerInfo ImageRecord(const std::wstring& path, LayerRect placement) {
  ImageLayerInfo record{};
  wcsncpy(record.Path, path.c_str(), kMaxPathChars - 1);
  record.Placement = placement;
  return record;
}

struct Probe {
  float fx, fy;  // fraction of the drawn rectangle
  COLORREF colour;
};
// Quadrant centres; the transparent quadrant shows black.
const Probe kQuadrants[] = {{0.25f, 0.25f, kRed},
                            {0.75f, 0.25f, kGreen},
                            {0.25f, 0.75f, kBlue},
                            {0.75f, 0.75f, kBlack}};

void ExpectPicture(const TestCanvas& canvas, RECT at) {
  const int32_t w = at.right - at.left;
  const int32_t h = at.bottom - at.top;
  for (const Probe& p : kQuadrants) {
    EXPECT_EQ(canvas.Pixel(at.left + static_cast<int32_t>(p.fx * w),
                           at.top + static_cast<int32_t>(p.fy * h)),
              p.colour)
        << p.fx << "," << p.fy;
  }
  EXPECT_EQ(canvas.Pixel(at.left, at.top), kRed);
  EXPECT_EQ(canvas.Pixel(at.right - 1, at.bottom - 1), kBlack);
  EXPECT_EQ(canvas.CountOutsideOtherThan(kGrey, at), 0);
}

class ImageLayer : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::MakeTempFolder();
    path_ = WriteQuadrantPng(folder_);
    ASSERT_FALSE(path_.empty());
  }
  std::wstring folder_;
  std::wstring path_;
};

constexpr LayerRect kPlace = {0.1f, 0.2f, 0.25f, 0.25f};

TEST_F(ImageLayer, LandsAtItsPlacementPixelExactAt1920x1080) {
  TestCanvas canvas(1920, 1080);
  CImageLayer layer(ImageRecord(path_, kPlace));
  ASSERT_TRUE(layer.Decoded());
  canvas.Fill(kGrey);
  layer.Draw(canvas.Context(), false);
  // 480 x 270 at (192, 216): the pre-scaled copy fits exactly.
  ExpectPicture(canvas, RECT{192, 216, 192 + 480, 216 + 270});
  // The quadrants are solid away from the few pixels GDI+ smooths at their shared edges
  // (the picture is scaled 7.5 times).
  EXPECT_EQ(canvas.CountOtherThan(kRed, RECT{192, 216, 192 + 232, 216 + 127}), 0);
  EXPECT_EQ(canvas.CountOtherThan(kBlack, RECT{192 + 248, 216 + 143, 192 + 480, 216 + 270}), 0);
}

TEST_F(ImageLayer, IsStretchedFromTheFullSizeCopyAfterANewSize) {
  struct Case {
    int32_t width, height;
    LayerRect placement;
  };
  const Case cases[] = {{1920, 1080, {0.1f, 0.2f, 0.5f, 0.5f}},
                        {1920, 1080, {0.3f, 0.1f, 0.1f, 0.3f}},
                        {640, 360, {0.1f, 0.2f, 0.5f, 0.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.placement.Width);
    TestCanvas canvas(c.width, c.height);
    CImageLayer layer(ImageRecord(path_, kPlace));
    layer.SetPlacement(c.placement);
    canvas.Fill(kGrey);
    layer.Draw(canvas.Context(), false);
    const int32_t x = FractionToPixels(c.placement.Left, c.width);
    const int32_t y = FractionToPixels(c.placement.Top, c.height);
    ExpectPicture(canvas, RECT{x, y, x + FractionToPixels(c.placement.Width, c.width),
                               y + FractionToPixels(c.placement.Height, c.height)});
  }
}

TEST_F(ImageLayer, SmallerPicturesGetTheTopLeftPartOfThePrescaledCopy) {
  TestCanvas canvas(640, 360);
  CImageLayer layer(ImageRecord(path_, kPlace));
  canvas.Fill(kGrey);
  layer.Draw(canvas.Context(), false);
  // 160 x 90 at (64, 72), all within the red quadrant of the 480 x 270 copy.
  const RECT at = {64, 72, 64 + 160, 72 + 90};
  EXPECT_EQ(canvas.CountOtherThan(kRed, at), 0);
  EXPECT_EQ(canvas.CountOutsideOtherThan(kGrey, at), 0);
}

TEST_F(ImageLayer, UndecodableMissingOrZeroSizedPicturesDrawNothing) {
  const std::wstring damaged = folder_ + L"\\damaged.png";
  {
    std::string png = vexlo::test::ReadFileBytes(path_);  // a real header, then the data cut short
    ASSERT_GT(png.size(), 40u);
    png.resize(40);
    std::ofstream out(std::string(damaged.begin(), damaged.end()), std::ios::binary);
    out << png;
  }
  const std::wstring garbage = folder_ + L"\\garbage.png";
  {
    std::ofstream out(std::string(garbage.begin(), garbage.end()), std::ios::binary);
    out << "this is not a picture at all";
  }
  struct Case {
    std::wstring path;
    LayerRect placement;
    bool decoded;
  };
  const Case cases[] = {{damaged, kPlace, false},
                        {garbage, kPlace, false},
                        {folder_ + L"\\missing.png", kPlace, false},
                        {L"", kPlace, false},
                        {path_, {0.1f, 0.2f, 0.0f, 0.25f}, true}};
  TestCanvas canvas(1920, 1080);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    CImageLayer layer(ImageRecord(c.path, c.placement));
    EXPECT_EQ(layer.Decoded(), c.decoded);
    canvas.Fill(kGrey);
    const std::vector<uint8_t> before = canvas.Bytes();
    layer.Draw(canvas.Context(), false);
    EXPECT_TRUE(canvas.Bytes() == before);
    layer.SetPlacement(LayerRect{0.1f, 0.2f, 0.5f, 0.5f});
    layer.Draw(canvas.Context(), false);
    // Resized, a decodable picture shows up again; an undecodable one still draws nothing.
    EXPECT_EQ(canvas.Bytes() == before, !c.decoded);
  }
}

TEST_F(ImageLayer, SelectionFrameIsDrawnOnlyWhileSelectedAndShown) {
  struct Case {
    bool selected, shown, framed;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  TestCanvas canvas(1920, 1080);
  for (const Case& c : cases) {
    CImageLayer layer(ImageRecord(path_, kPlace));
    canvas.Fill(kGrey);
    layer.Draw(canvas.Context(c.shown), c.selected);
    const RECT frame = SelectionFrameRect(kPlace, 1920, 1080);
    EXPECT_EQ(canvas.Pixel(frame.right + 1, (frame.top + frame.bottom) / 2) == kRed, c.framed);
  }
}

// Built by ImageMagick beside the tests (tests/unit/win/CMakeLists.txt): 2400 x 1350, 16 bits
// a channel, quadrants of (0x1234, 0x89AB, 0xF0E1), its rotations, and transparent red.
std::wstring SixteenBitPicture() {
  wchar_t full[MAX_PATH] = {};
  GetFullPathNameW(L"test_pictures\\quadrants16.png", MAX_PATH, full, nullptr);
  return full;
}

TEST(ImageLayerDecoding, KeepsOneCopyAtMostTheReferenceSizeAndShowsItInItsColours) {
  CImageLayer layer(ImageRecord(SixteenBitPicture(), LayerRect{0.0f, 0.0f, 1.0f, 1.0f}));
  ASSERT_TRUE(layer.Decoded());
  EXPECT_EQ(layer.DecodedSize().cx, 1920);
  EXPECT_EQ(layer.DecodedSize().cy, 1080);
  TestCanvas canvas(1920, 1080);
  canvas.Fill(kGrey);
  layer.Draw(canvas.Context(), false);
  EXPECT_EQ(canvas.Pixel(480, 270), RGB(0x12, 0x89, 0xF0));
  EXPECT_EQ(canvas.Pixel(1440, 270), RGB(0xF0, 0x12, 0x89));
  EXPECT_EQ(canvas.Pixel(480, 810), RGB(0x89, 0xF0, 0x12));
  EXPECT_EQ(canvas.Pixel(1440, 810), kBlack);
  // Shrunk into a corner, it is stretched from that one copy.
  layer.SetPlacement(LayerRect{0.5f, 0.5f, 0.25f, 0.25f});
  canvas.Fill(kGrey);
  layer.Draw(canvas.Context(), false);
  EXPECT_EQ(canvas.Pixel(960 + 120, 540 + 67), RGB(0x12, 0x89, 0xF0));
  EXPECT_EQ(canvas.CountOutsideOtherThan(kGrey, RECT{960, 540, 960 + 480, 540 + 270}), 0);
}

TEST(ImageLayerDecoding, APictureOverTheSizeLimitGivesALayerWithoutPicture) {
  // Only a PNG header stating 20000 x 20000: refused before decoding, as a damaged picture is.
  const std::wstring path = test::MakeTempFolder() + L"\\huge.png";
  {
    const unsigned char header[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                    'I', 'H', 'D', 'R', 0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20,
                                    8, 2, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream out(std::string(path.begin(), path.end()), std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  CImageLayer layer(ImageRecord(path, kPlace));
  EXPECT_FALSE(layer.Decoded());
  EXPECT_EQ(layer.DecodedSize().cx, 0);
}

}  // namespace
}  // namespace vcam
