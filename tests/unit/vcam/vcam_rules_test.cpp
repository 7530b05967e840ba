// Host detection, the offered and accepted formats, capabilities, latency and the pointer's
// place on the picture.

#include <gtest/gtest.h>

#include <cstring>

#include "vcs_rules.h"

namespace vcam {
namespace {

TEST(HostRules, ExecutableNameIsThePartAfterTheLastBackslash) {
  EXPECT_EQ(ExecutableName(L"C:\\Program Files\\Vexlo\\VexloStreaming.exe"),
            L"VexloStreaming.exe");
  EXPECT_EQ(ExecutableName(L"Z:\\tmp\\a\\b.exe"), L"b.exe");
  EXPECT_EQ(ExecutableName(L"plain.exe"), L"plain.exe");
  EXPECT_EQ(ExecutableName(L"C:\\dir\\"), L"");
}

TEST(HostRules, NamesAreComparedExactlyAndCaseSensitively) {
  struct Case {
    const wchar_t* name;
    HostKind kind;
  };
  const Case cases[] = {
      {L"VexloStreaming.exe", HostKind::Studio},
      {L"FlashMediaLiveEncoder.exe", HostKind::Encoder},
      {L"vexlostreaming.exe", HostKind::Other},
      {L"VEXLOSTREAMING.EXE", HostKind::Other},
      {L"flashmedialiveencoder.exe", HostKind::Other},
      {L"FlashMediaLiveEncoder.EXE", HostKind::Other},
      {L"VexloStreaming.exe ", HostKind::Other},
      {L"VexloStreaming", HostKind::Other},
      {L"xVexloStreaming.exe", HostKind::Other},
      {L"graphedt.exe", HostKind::Other},
      {L"", HostKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyHost(c.name), c.kind) << c.name;
}

TEST(HostRules, EncoderWithStudioNeedsTheEncoderAndTheStudioHoldingTheFilter) {
  EXPECT_TRUE(IsEncoderWithStudio(HostKind::Encoder, 1));
  EXPECT_FALSE(IsEncoderWithStudio(HostKind::Encoder, 0));
  EXPECT_FALSE(IsEncoderWithStudio(HostKind::Encoder, 2));
  EXPECT_FALSE(IsEncoderWithStudio(HostKind::Studio, 1));
  EXPECT_FALSE(IsEncoderWithStudio(HostKind::Other, 1));
}

TEST(MediaTypeTable, PositionsOneToEightAreMultiplesOf80By60At30FramesPerSecond) {
  for (int position = 1; position <= kEncoderSizes; ++position) {
    AM_MEDIA_TYPE type;
    ASSERT_EQ(MakeOfferedType(position, type), S_OK);
    const VIDEOINFOHEADER* info = VideoInfoOf(&type);
    ASSERT_NE(info, nullptr);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    EXPECT_EQ(type.majortype, MEDIATYPE_Video);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_RGB24);
    EXPECT_EQ(type.formattype, FORMAT_VideoInfo);
    EXPECT_EQ(type.cbFormat, 88u);
    EXPECT_TRUE(type.bFixedSizeSamples);
    EXPECT_FALSE(type.bTemporalCompression);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 80 * position);
    EXPECT_EQ(h.biHeight, 60 * position);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(h.biSizeImage, static_cast<DWORD>(((80 * position * 3 + 3) / 4) * 4 * 60 * position));
    EXPECT_EQ(type.lSampleSize, h.biSizeImage);
    EXPECT_EQ(info->AvgTimePerFrame, 333333);
    const RECT empty{};
    EXPECT_EQ(std::memcmp(&info->rcSource, &empty, sizeof empty), 0);
    EXPECT_EQ(std::memcmp(&info->rcTarget, &empty, sizeof empty), 0);
    CoTaskMemFree(type.pbFormat);
  }
}

TEST(MediaTypeTable, ImageSizePadsRowsToFourBytes) {
  EXPECT_EQ(Rgb24ImageSize(320, 240), 230400u);
  EXPECT_EQ(Rgb24ImageSize(1, 1), 4u);
  EXPECT_EQ(Rgb24ImageSize(5, 2), 32u);   // 15 bytes -> 16 per row
  EXPECT_EQ(Rgb24ImageSize(1920, -1080), 6220800u);
  EXPECT_EQ(Rgb24ImageSize(2560, 1600), 12288000u);
}

// A type with a VIDEOINFOHEADER block, changed by the case.
struct FormatCase {
  const char* what;
  LONG width, height;
  WORD bits;
  REFERENCE_TIME frame;
  GUID formatType;
  ULONG formatLength;
  bool withBlock;
  HRESULT expected;
};

TEST(FormatValidation, AcceptsServablePicturesWithSizeAndPositiveRate) {
  const FormatCase cases[] = {
      {"default", 320, 240, 24, 333333, FORMAT_VideoInfo, 88, true, S_OK},
      {"encoder format", 1920, 1080, 24, 400000, FORMAT_VideoInfo, 88, true, S_OK},
      {"top-down", 640, -480, 24, 333333, FORMAT_VideoInfo, 88, true, S_OK},
      {"32 bits", 320, 240, 32, 333333, FORMAT_VideoInfo, 88, true, S_OK},
      {"8 bits", 320, 240, 8, 333333, FORMAT_VideoInfo, 88, true, E_INVALIDARG},
      {"16 bits", 320, 240, 16, 333333, FORMAT_VideoInfo, 88, true, E_INVALIDARG},
      {"zero width", 0, 240, 24, 333333, FORMAT_VideoInfo, 88, true, E_INVALIDARG},
      {"zero height", 320, 0, 24, 333333, FORMAT_VideoInfo, 88, true, E_INVALIDARG},
      {"zero rate", 320, 240, 24, 0, FORMAT_VideoInfo, 88, true, E_INVALIDARG},
      {"negative rate", 320, 240, 24, -1, FORMAT_VideoInfo, 88, true, E_INVALIDARG},
      {"short block", 320, 240, 24, 333333, FORMAT_VideoInfo, 40, true, E_INVALIDARG},
      {"other format", 320, 240, 24, 333333, FORMAT_WaveFormatEx, 88, true, E_INVALIDARG},
      {"no block", 320, 240, 24, 333333, FORMAT_VideoInfo, 0, false, E_UNEXPECTED},
  };
  for (const FormatCase& c : cases) {
    VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biBitCount = c.bits;
    info.AvgTimePerFrame = c.frame;
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Video;
    type.formattype = c.formatType;
    type.cbFormat = c.withBlock ? c.formatLength : 0;
    type.pbFormat = c.withBlock ? reinterpret_cast<BYTE*>(&info) : nullptr;
    EXPECT_EQ(ValidateFormat(&type), c.expected) << c.what;
  }
  EXPECT_EQ(ValidateFormat(nullptr), E_POINTER);
}

TEST(StreamCaps, DescribeTheTypeBesideThem) {
  BITMAPINFOHEADER header{};
  header.biWidth = 640;
  header.biHeight = -480;
  const VIDEO_STREAM_CONFIG_CAPS caps = StreamCapsFor(header);
  EXPECT_EQ(sizeof caps, 128u);
  EXPECT_EQ(caps.guid, FORMAT_VideoInfo);
  EXPECT_EQ(caps.VideoStandard, 0u);
  for (SIZE s : {caps.InputSize, caps.MinCroppingSize, caps.MaxCroppingSize}) {
    EXPECT_EQ(s.cx, 640);
    EXPECT_EQ(s.cy, 480);
  }
  EXPECT_EQ(caps.CropGranularityX, 1);
  EXPECT_EQ(caps.CropGranularityY, 1);
  EXPECT_EQ(caps.CropAlignX, 1);
  EXPECT_EQ(caps.CropAlignY, 1);
  // One size per entry: a client that picks from the list gets exactly it.
  for (SIZE s : {caps.MinOutputSize, caps.MaxOutputSize}) {
    EXPECT_EQ(s.cx, 640);
    EXPECT_EQ(s.cy, 480);
  }
  EXPECT_EQ(caps.OutputGranularityX, 1);
  EXPECT_EQ(caps.OutputGranularityY, 1);
  EXPECT_EQ(caps.StretchTapsX + caps.StretchTapsY + caps.ShrinkTapsX + caps.ShrinkTapsY, 0);
  EXPECT_EQ(caps.MinFrameInterval, 83333);
  EXPECT_EQ(caps.MaxFrameInterval, 100000000);
  EXPECT_EQ(caps.MinBitsPerSecond, 1);
  EXPECT_EQ(caps.MaxBitsPerSecond, 1);
}

TEST(Latency, IsWholeFramesPerSecondOfTheNominalDuration) {
  EXPECT_EQ(LatencyFor(333333), 30);
  EXPECT_EQ(LatencyFor(400000), 25);
  EXPECT_EQ(LatencyFor(20000000), 0);
  EXPECT_EQ(LatencyFor(0), 0);
  EXPECT_EQ(LatencyFor(-5), 0);
}

TEST(Pointer, IsMappedFromTheScreenOntoThePicture) {
  struct Case {
    POINT at;
    SIZE cursor;
    int w, h, sw, sh;
    RECT expected;
  };
  const Case cases[] = {
      {{960, 540}, {32, 32}, 320, 240, 1920, 1080, {160, 120, 165, 127}},
      {{0, 0}, {32, 32}, 1920, 1080, 1920, 1080, {0, 0, 32, 32}},
      {{100, 50}, {32, 32}, 640, 480, 1280, 1024, {50, 23, 66, 38}},
      {{1919, 1079}, {32, 32}, 80, 60, 1920, 1080, {79, 59, 80, 60}},
      {{10, 10}, {32, 32}, 320, 240, 0, 1080, {0, 0, 0, 0}},
      {{10, 10}, {32, 32}, 0, 240, 1920, 1080, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RECT r = PointerRect(c.at, c.cursor, c.w, c.h, c.sw, c.sh);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(Preview, APictureLargerThanTheBlockIsLeftOut) {
  constexpr uint32_t capacity = 12288000;
  EXPECT_EQ(PreviewPictureBytes(230400, capacity), 230400u);
  EXPECT_EQ(PreviewPictureBytes(capacity, capacity), capacity);
  EXPECT_EQ(PreviewPictureBytes(capacity + 1, capacity), 0u);
  EXPECT_EQ(PreviewPictureBytes(4096 * 4096 * 3, capacity), 0u);
  EXPECT_EQ(PreviewPictureBytes(0, capacity), 0u);
}

TEST(PreviewRules, OnlyWhatThePreviousPictureDrewOutsideTheNewDrawingIsCleared) {
  struct Case {
    ByteRange previous, drawn;
    ByteRange below, above;
  };
  const Case cases[] = {
      {{0, 0}, {100, 200}, {0, 0}, {0, 0}},          // nothing drawn before
      {{100, 200}, {0, 0}, {100, 200}, {0, 0}},      // nothing drawn now: all of it
      {{100, 200}, {100, 200}, {0, 0}, {0, 0}},      // the same rows
      {{100, 200}, {150, 300}, {100, 150}, {0, 0}},  // moved down
      {{100, 200}, {50, 150}, {0, 0}, {150, 200}},   // moved up
      {{100, 200}, {120, 180}, {100, 120}, {180, 200}},  // inside
      {{100, 200}, {0, 1000}, {0, 0}, {0, 0}},       // covered whole
      {{100, 200}, {300, 400}, {100, 200}, {0, 0}},  // apart, below
      {{300, 400}, {100, 200}, {0, 0}, {300, 400}},  // apart, above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous.from << "-" << c.previous.to << " / "
                                    << c.drawn.from << "-" << c.drawn.to);
    const PreviewClears clears = PreviewClearsBesides(c.previous, c.drawn);
    EXPECT_EQ(clears.below.from, c.below.from);
    EXPECT_EQ(clears.below.to, c.below.to);
    EXPECT_EQ(clears.above.from, c.above.from);
    EXPECT_EQ(clears.above.to, c.above.to);
  }
}

TEST(PreviewRules, ThePreviewIsTakenAsOursOnlyWhenNothingElseCanHaveWrittenIt) {
  struct Case {
    bool written, same, others;
    uint32_t sinceWhole;
    bool ours;
  };
  const Case cases[] = {
      {true, true, false, 0, true},
      {true, true, false, kWholePreviewEveryFrames - 2, true},
      {true, true, false, kWholePreviewEveryFrames - 1, false},  // once a second: whole
      {false, true, false, 0, false},  // the last frame did not write it
      {true, false, false, 0, false},  // another header or size
      {true, true, true, 0, false},    // another holder may write it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreviewStillOurs(c.written, c.same, c.others, c.sinceWhole), c.ours)
        << c.written << c.same << c.others << " " << c.sinceWhole;
  }
}

}  // namespace
}  // namespace vcam
