// The camera capture filter's rules: which frames it takes, the header it publishes, the
// conversion to 24-bit bottom-up pixels, and what it writes into the camera block.

#include <windows.h>
#include <dshow.h>
#include <dvdmedia.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "camera_format.h"
#include "camera_publisher.h"
#include "frame_convert.h"
#include "test_pattern.h"

using namespace viewgrab;

namespace {

// A media type that points at `info` (no ownership).
AM_MEDIA_TYPE VideoType(const GUID& subtype, VIDEOINFOHEADER& info, LONG width, LONG height,
                        WORD bits) {
  info = VIDEOINFOHEADER{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits;
  AM_MEDIA_TYPE type{};
  type.majortype = MEDIATYPE_Video;
  type.subtype = subtype;
  type.formattype = FORMAT_VideoInfo;
  type.cbFormat = sizeof(VIDEOINFOHEADER);
  type.pbFormat = reinterpret_cast<BYTE*>(&info);
  return type;
}

struct AcceptCase {
  const char* what;
  GUID subtype;
  LONG width, height;
  WORD bits;
  PixelLayout layout;
  bool bottomUp;
  size_t frameBytes;
};

const AcceptCase kAccepted[] = {
    {"RGB24 bottom-up", MEDIASUBTYPE_RGB24, 320, 240, 24, PixelLayout::Rgb24, true, 320 * 3 * 240},
    {"RGB24 top-down, padded rows", MEDIASUBTYPE_RGB24, 22, -8, 24, PixelLayout::Rgb24, false, 68 * 8},
    {"RGB32", MEDIASUBTYPE_RGB32, 176, 144, 32, PixelLayout::Rgb32, true, 176 * 4 * 144},
    {"YUY2", kSubtypeYuy2, 640, 480, 16, PixelLayout::Yuy2, false, 640 * 2 * 480},
    {"YUY2 negative height", kSubtypeYuy2, 640, -480, 16, PixelLayout::Yuy2, false, 640 * 2 * 480},
    {"NV12", kSubtypeNv12, 320, 240, 12, PixelLayout::Nv12, false, 320 * 240 * 3 / 2},
    {"I420", kSubtypeI420, 176, 144, 12, PixelLayout::I420, false, 176 * 144 * 3 / 2},
    {"IYUV", kSubtypeIyuv, 176, 144, 12, PixelLayout::I420, false, 176 * 144 * 3 / 2},
    {"YV12", kSubtypeYv12, 176, 144, 12, PixelLayout::Yv12, false, 176 * 144 * 3 / 2},
    {"largest", kSubtypeYuy2, kMaxFrameWidth, kMaxFrameHeight, 16, PixelLayout::Yuy2, false,
     size_t{kMaxFrameWidth} * 2 * kMaxFrameHeight},
};

struct RefuseCase {
  const char* what;
  GUID subtype;
  LONG width, height;
  WORD bits;
};

const RefuseCase kRefused[] = {
    {"MJPG", FourccSubtype(0x47504A4D), 640, 480, 24},
    {"RGB24 with 32 bits", MEDIASUBTYPE_RGB24, 320, 240, 32},
    {"RGB565", MEDIASUBTYPE_RGB565, 320, 240, 16},
    {"YUY2 odd width", kSubtypeYuy2, 321, 240, 16},
    {"NV12 odd height", kSubtypeNv12, 320, 241, 12},
    {"zero width", MEDIASUBTYPE_RGB24, 0, 240, 24},
    {"zero height", MEDIASUBTYPE_RGB24, 320, 0, 24},
    {"too wide", MEDIASUBTYPE_RGB24, kMaxFrameWidth + 2, 240, 24},
    {"too high", MEDIASUBTYPE_RGB32, 320, -(kMaxFrameHeight + 2), 32},
    {"most negative height", MEDIASUBTYPE_RGB32, 320, LONG_MIN, 32},
};

TEST(ViewgrabFormatTest, AcceptsUncompressedWebcamFormats) {
  for (const AcceptCase& c : kAccepted) {
    SCOPED_TRACE(c.what);
    VIDEOINFOHEADER info;
    const AM_MEDIA_TYPE type = VideoType(c.subtype, info, c.width, c.height, c.bits);
    const auto format = DescribeInput(type);
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->layout, c.layout);
    EXPECT_EQ(format->width, c.width);
    EXPECT_EQ(format->height, c.height < 0 ? -c.height : c.height);
    EXPECT_EQ(format->bottomUp, c.bottomUp);
    EXPECT_EQ(format->frameBytes, c.frameBytes);
    EXPECT_LE(PublishedFrameBytes(format->width, format->height), kFrameMappingSize);
  }
}

TEST(ViewgrabFormatTest, RefusesOtherFormatsAndBrokenTypes) {
  for (const RefuseCase& c : kRefused) {
    SCOPED_TRACE(c.what);
    VIDEOINFOHEADER info;
    EXPECT_FALSE(DescribeInput(VideoType(c.subtype, info, c.width, c.height, c.bits)));
  }
  VIDEOINFOHEADER info;
  AM_MEDIA_TYPE type = VideoType(MEDIASUBTYPE_RGB24, info, 320, 240, 24);
  type.majortype = MEDIATYPE_Audio;
  EXPECT_FALSE(DescribeInput(type)) << "audio";
  type = VideoType(MEDIASUBTYPE_RGB24, info, 320, 240, 24);
  type.cbFormat = sizeof(VIDEOINFOHEADER) - 1;
  EXPECT_FALSE(DescribeInput(type)) << "short format block";
  type = VideoType(MEDIASUBTYPE_RGB24, info, 320, 240, 24);
  type.pbFormat = nullptr;
  EXPECT_FALSE(DescribeInput(type)) << "no format block";
  type = VideoType(MEDIASUBTYPE_RGB24, info, 320, 240, 24);
  type.formattype = FORMAT_WaveFormatEx;
  EXPECT_FALSE(DescribeInput(type)) << "other format type";
}

TEST(ViewgrabFormatTest, ReadsVideoInfo2Headers) {
  VIDEOINFOHEADER2 info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 640;
  info.bmiHeader.biHeight = 480;
  info.bmiHeader.biBitCount = 16;
  AM_MEDIA_TYPE type{};
  type.majortype = MEDIATYPE_Video;
  type.subtype = kSubtypeYuy2;
  type.formattype = FORMAT_VideoInfo2;
  type.cbFormat = sizeof(info);
  type.pbFormat = reinterpret_cast<BYTE*>(&info);
  const auto format = DescribeInput(type);
  ASSERT_TRUE(format.has_value());
  EXPECT_EQ(format->width, 640);
  EXPECT_EQ(format->height, 480);
  type.cbFormat = sizeof(VIDEOINFOHEADER);  // shorter than a VIDEOINFOHEADER2
  EXPECT_FALSE(DescribeInput(type));
}

TEST(ViewgrabFormatTest, PublishedHeaderIsA24BitBottomUpDib) {
  const BITMAPINFOHEADER header = PublishedHeader(22, 8);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 22);
  EXPECT_EQ(header.biHeight, 8);
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(header.biSizeImage, 68u * 8);  // rows padded to 4 bytes
  EXPECT_EQ(header.biClrUsed, 0u);
  EXPECT_EQ(kFrameMappingSize, size_t{kMaxFrameWidth} * 3 * kMaxFrameHeight);
}

TEST(ViewgrabConvertTest, YuvToRgbFollowsBt601StudioRange) {
  struct Case {
    int y, u, v;
    int b, g, r;
  };
  const Case cases[] = {
      {16, 128, 128, 0, 0, 0},       {235, 128, 128, 255, 255, 255}, {126, 128, 128, 128, 128, 128},
      {0, 128, 128, 0, 0, 0},        {255, 128, 128, 255, 255, 255}, {82, 90, 240, 0, 0, 255},
      {145, 54, 34, 0, 255, 0},      {41, 240, 110, 255, 0, 0},
  };
  for (const Case& c : cases) {
    const Bgr out = YuvToBgr(c.y, c.u, c.v);
    SCOPED_TRACE(testing::Message() << c.y << "," << c.u << "," << c.v);
    EXPECT_NEAR(out.b, c.b, 2);
    EXPECT_NEAR(out.g, c.g, 2);
    EXPECT_NEAR(out.r, c.r, 2);
  }
}

// A frame of the test pattern in `format`, converted, compared pixel by pixel with the
// pattern (bottom row first); returns the largest channel difference.
int LargestDifference(testcam::CamFormat camFormat, const AM_MEDIA_TYPE& type, int width,
                      int height, long long frame, const std::vector<uint8_t>& source) {
  const auto format = DescribeInput(type);
  EXPECT_TRUE(format.has_value());
  if (!format) return 255;
  EXPECT_EQ(format->frameBytes, testcam::FrameBytes(camFormat, width, height));
  std::vector<uint8_t> target(PublishedFrameBytes(width, height), 0xEE);
  ConvertFrame(*format, source.data(), target.data());
  const size_t stride = DibStride(width, 24);
  int largest = 0;
  for (int row = 0; row < height; ++row) {
    const uint8_t* p = target.data() + stride * static_cast<size_t>(row);
    for (int x = 0; x < width; ++x, p += 3) {
      const testcam::Rgb want = testcam::PatternColour(x, height - 1 - row, width, height, frame);
      largest = std::max({largest, std::abs(p[0] - want.b), std::abs(p[1] - want.g),
                          std::abs(p[2] - want.r)});
    }
    for (size_t pad = static_cast<size_t>(width) * 3; pad < stride; ++pad)
      EXPECT_EQ(p[pad - static_cast<size_t>(width) * 3], 0) << "row padding";
  }
  return largest;
}

TEST(ViewgrabConvertTest, EveryFormatOfTheTestCameraConvertsToThePattern) {
  struct Case {
    testcam::CamFormat format;
    GUID subtype;
    int tolerance;  // YUV carries the colours through 8-bit Y'CbCr
  };
  const Case cases[] = {{testcam::CamFormat::Rgb24, MEDIASUBTYPE_RGB24, 0},
                        {testcam::CamFormat::Rgb32, MEDIASUBTYPE_RGB32, 0},
                        {testcam::CamFormat::Yuy2, kSubtypeYuy2, 3},
                        {testcam::CamFormat::Nv12, kSubtypeNv12, 3},
                        {testcam::CamFormat::I420, kSubtypeI420, 3}};
  for (const Case& c : cases) {
    for (const testcam::FrameSize size : testcam::Sizes()) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.format) << " " << size.width);
      std::vector<uint8_t> source(testcam::FrameBytes(c.format, size.width, size.height));
      testcam::FillFrame(c.format, size.width, size.height, 7, source.data());
      VIDEOINFOHEADER info;
      const AM_MEDIA_TYPE type = VideoType(c.subtype, info, size.width, size.height,
                                           static_cast<WORD>(testcam::BitsPerPixel(c.format)));
      EXPECT_LE(LargestDifference(c.format, type, size.width, size.height, 7, source),
                c.tolerance);
    }
  }
}

TEST(ViewgrabConvertTest, TopDownRgbAndYv12AndPaddedRowsLandTheRightWayUp) {
  // A top-down RGB24 frame: the bottom-up pattern with its rows in reverse order, of a
  // width whose rows need padding.
  const int width = 22, height = 8;
  const size_t stride = DibStride(width, 24);
  std::vector<uint8_t> bottomUp(stride * height);
  testcam::FillFrame(testcam::CamFormat::Rgb24, width, height, 3, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  for (int row = 0; row < height; ++row)
    std::memcpy(&topDown[stride * row], &bottomUp[stride * (height - 1 - row)], stride);
  VIDEOINFOHEADER info;
  EXPECT_EQ(LargestDifference(testcam::CamFormat::Rgb24,
                              VideoType(MEDIASUBTYPE_RGB24, info, width, -height, 24), width,
                              height, 3, topDown),
            0);

  // YV12 is I420 with the chroma planes swapped.
  const int w = 176, h = 144;
  std::vector<uint8_t> i420(testcam::FrameBytes(testcam::CamFormat::I420, w, h));
  testcam::FillFrame(testcam::CamFormat::I420, w, h, 5, i420.data());
  std::vector<uint8_t> yv12(i420);
  const size_t plane = (w / 2) * (h / 2);
  std::memcpy(&yv12[w * h], &i420[w * h + plane], plane);
  std::memcpy(&yv12[w * h + plane], &i420[w * h], plane);
  EXPECT_LE(LargestDifference(testcam::CamFormat::I420, VideoType(kSubtypeYv12, info, w, h, 12),
                              w, h, 5, yv12),
            3);
}

TEST(ViewgrabPublishTest, MappingNameIsBoundedAndZeroFilled) {
  wchar_t field[256];
  std::wmemset(field, L'x', 256);
  EXPECT_TRUE(PutMappingName(field, kFrameMappingName));
  EXPECT_STREQ(field, L"zelt_vcs_shared_camera_frame");
  for (size_t i = std::wcslen(kFrameMappingName); i < 256; ++i) ASSERT_EQ(field[i], L'\0');
  const std::wstring longest(255, L'n');
  EXPECT_TRUE(PutMappingName(field, longest.c_str()));
  EXPECT_EQ(field[255], L'\0');
  const std::wstring tooLong(256, L'n');
  EXPECT_FALSE(PutMappingName(field, tooLong.c_str()));
  EXPECT_EQ(field[0], L'\0');
}

TEST(ViewgrabPublishTest, AnnounceWritesOnlyHeaderCounterAndName) {
  CameraLayerInfo block;
  std::memset(&block, 0xA5, sizeof(block));
  const BITMAPINFOHEADER header = PublishedHeader(640, 480);
  AnnounceFrame(block, header, kFrameMappingName);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
  for (size_t i : {0u, 1u, 2u, 3u}) EXPECT_EQ(bytes[i], 0xA5) << i;
  for (size_t i = 560; i < sizeof(block); ++i) EXPECT_EQ(bytes[i], 0xA5) << i;
  EXPECT_EQ(std::memcmp(&block.Header, &header, sizeof(header)), 0);
  EXPECT_STREQ(block.MappingName, kFrameMappingName);
  int32_t counter;
  std::memcpy(&counter, block.Reserved, 4);
  AnnounceFrame(block, PublishedHeader(320, 240), kFrameMappingName);
  int32_t next;
  std::memcpy(&next, block.Reserved, 4);
  EXPECT_EQ(next, counter + 1);
  EXPECT_EQ(block.Header.biWidth, 320);
  EXPECT_EQ(block.Header.biSizeImage, 320u * 3 * 240);
}

TEST(ViewgrabPublishTest, ShortOrMissingFrameDataIsNotPublished) {
  // Refused before any shared object is opened or written.
  const InputFormat format{PixelLayout::Yuy2, 640, 480, false, 640 * 2 * 480};
  std::vector<uint8_t> data(format.frameBytes - 1);
  EXPECT_FALSE(CameraPublisher::Instance().Publish(format, data.data(), data.size()));
  EXPECT_FALSE(CameraPublisher::Instance().Publish(format, nullptr, format.frameBytes));
}

TEST(TestPatternTest, BarsMoveEightPixelsPerFrameAndTheBottomQuarterIsReversed) {
  EXPECT_EQ(testcam::PatternBar(0, 0, 320, 240, 0), 0);
  EXPECT_EQ(testcam::PatternBar(39, 0, 320, 240, 0), 0);
  EXPECT_EQ(testcam::PatternBar(40, 0, 320, 240, 0), 1);
  EXPECT_EQ(testcam::PatternBar(32, 0, 320, 240, 1), 1);     // moved left by 8
  EXPECT_EQ(testcam::PatternBar(0, 0, 320, 240, 40), 0);     // one full turn
  EXPECT_EQ(testcam::PatternBar(0, 179, 320, 240, 0), 0);
  EXPECT_EQ(testcam::PatternBar(0, 180, 320, 240, 0), 7);    // bottom quarter
  EXPECT_EQ(testcam::BarColour(1).b, 0);                     // yellow
  EXPECT_EQ(testcam::BarColour(6).b, 255);                   // blue
}

}  // namespace
