// The rules the test games share, called directly: the pattern and how a picture is read
// back, the command line, the frame-time figures and the pacing.

#include <gtest/gtest.h>

#include <vector>

#include "frame_pattern.h"
#include "frame_times.h"
#include "game_options.h"

namespace testgames {
namespace {

// A picture in memory, blue-green-red-alpha, rows top first.
struct Picture {
  Picture(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 4) {}
  void Set(int x, int y, Rgb c) {
    uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
    p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
  }
  void Paint(uint32_t frame) {
    PatternRect rects[kPatternRects];
    PatternRects(width, height, frame, rects);
    for (const PatternRect& r : rects)
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) Set(x, y, r.colour);
  }
  PixelView View() const { return {bytes.data(), ptrdiff_t(width) * 4, width, height, 4}; }
  int width, height;
  std::vector<uint8_t> bytes;
};

TEST(FramePattern, RectanglesPaintExactlyThePatternAtOddAndEvenSizes) {
  for (const Size size : {Size{640, 360}, Size{33, 17}, Size{8, 8}, Size{1, 1}}) {
    for (const uint32_t frame : {0u, 1u, 63u, 64u, 4095u, 4096u + 77u}) {
      Picture picture(size.width, size.height);
      picture.Paint(frame);
      int x = -1, y = -1;
      EXPECT_TRUE(MatchesExactly(picture.View(), frame, &x, &y))
          << size.width << "x" << size.height << " frame " << frame << " at " << x << "," << y;
    }
  }
}

TEST(FramePattern, QuadrantsAndBandAreWhereTheRuleSays) {
  EXPECT_EQ(PatternColour(0, 0, 640, 360, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PatternColour(639, 0, 640, 360, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(PatternColour(0, 359, 640, 360, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(PatternColour(639, 359, 640, 360, 0), (Rgb{255, 255, 0}));
  EXPECT_EQ(BandTop(360), 135);
  EXPECT_EQ(BandBottom(360), 225);
  // Frame 0b000110'100111: left half bits 100111 (levels 2,1,3), right half 000110 (0,1,2).
  EXPECT_EQ(PatternColour(10, 135, 640, 360, 0x1A7), (Rgb{170, 85, 255}));
  EXPECT_EQ(PatternColour(630, 224, 640, 360, 0x1A7), (Rgb{0, 85, 170}));
  EXPECT_EQ(PatternColour(10, 134, 640, 360, 0x1A7), (Rgb{255, 0, 0}));
}

TEST(FramePattern, EveryBandColourDecodesAndOffLevelsDoNot) {
  for (uint32_t bits = 0; bits < 64; ++bits) {
    Rgb c = BandColour(bits);
    EXPECT_EQ(BandBits(c), bits);
    c.g = static_cast<uint8_t>(c.g > 128 ? c.g - 30 : c.g + 30);
    EXPECT_EQ(BandBits(c), bits) << "within tolerance";
  }
  EXPECT_FALSE(BandBits({42, 0, 0}));
  EXPECT_FALSE(BandBits({0, 128, 0}));
  EXPECT_FALSE(BandBits({0, 0, 212}));
}

TEST(FramePattern, ReadsTheFrameNumberFromExactNoisyAndStoredUpsideDownPictures) {
  Picture picture(320, 180);
  picture.Paint(2345);
  EXPECT_EQ(ReadFrameNumber(picture.View()), 2345u);
  EXPECT_EQ(ReadFrameNumber(picture.View()), 2345u % kBandPeriod);

  // Every channel moved by 25, as a colour conversion might.
  Picture noisy = picture;
  for (size_t i = 0; i < noisy.bytes.size(); i += 4)
    for (int c = 0; c < 3; ++c) {
      uint8_t& v = noisy.bytes[i + c];
      v = static_cast<uint8_t>(v >= 128 ? v - 25 : v + 25);
    }
  EXPECT_EQ(ReadFrameNumber(noisy.View()), 2345u);
  EXPECT_FALSE(MatchesExactly(noisy.View(), 2345));

  // The same bytes read bottom row first, as OpenGL stores them, through a negative pitch.
  Picture flipped(320, 180);
  for (int y = 0; y < 180; ++y)
    std::copy_n(&picture.bytes[size_t(179 - y) * 320 * 4], 320 * 4, &flipped.bytes[size_t(y) * 320 * 4]);
  PixelView view = flipped.View();
  EXPECT_FALSE(ReadFrameNumber(view)) << "upside down is not the pattern";
  view.top = flipped.bytes.data() + size_t(179) * 320 * 4;
  view.pitch = -view.pitch;
  EXPECT_EQ(ReadFrameNumber(view), 2345u);
  EXPECT_TRUE(MatchesExactly(view, 2345));
}

TEST(FramePattern, RejectsOtherPicturesAndTooSmallOnes) {
  Picture picture(64, 36);
  picture.Paint(5);
  EXPECT_FALSE(MatchesExactly(picture.View(), 6));
  picture.Set(63, 35, {255, 255, 255});
  int x = 0, y = 0;
  EXPECT_FALSE(MatchesExactly(picture.View(), 5, &x, &y));
  EXPECT_EQ(x, 63);
  EXPECT_EQ(y, 35);
  Picture black(64, 36);
  EXPECT_FALSE(ReadFrameNumber(black.View()));
  Picture tiny(3, 3);
  tiny.Paint(0);
  EXPECT_FALSE(ReadFrameNumber(tiny.View()));
  EXPECT_FALSE(ReadFrameNumber(PixelView{}));
}

TEST(GameOptions, DefaultsAndEveryOption) {
  GameOptions o;
  std::wstring error;
  ASSERT_TRUE(ParseGameOptions({}, {L"device", L"ex"}, &o, &error));
  EXPECT_EQ(o.size, (Size{640, 360}));
  EXPECT_EQ(o.frames, -1);
  EXPECT_EQ(o.milliseconds, -1);
  EXPECT_EQ(o.mode, L"device");
  EXPECT_FALSE(o.selfCheck);

  ASSERT_TRUE(ParseGameOptions(
      {L"--size", L"1920x1080", L"--position", L"10,20", L"--frames", L"60", L"--seconds",
       L"2.5", L"--fps", L"60", L"--resize-after", L"30", L"--resize-to", L"800x450",
       L"--hide-after", L"40", L"--mode", L"ex", L"--self-check", L"--ready-event", L"go",
       L"--figures-file", L"f.txt", L"--title", L"T"},
      {L"device", L"ex"}, &o, &error))
      << std::string(error.begin(), error.end());
  EXPECT_EQ(o.size, (Size{1920, 1080}));
  EXPECT_EQ(o.x, 10);
  EXPECT_EQ(o.y, 20);
  EXPECT_EQ(o.frames, 60);
  EXPECT_EQ(o.milliseconds, 2500);
  EXPECT_EQ(o.fps, 60);
  EXPECT_EQ(o.resizeAfter, 30);
  EXPECT_EQ(o.resizeTo, (Size{800, 450}));
  EXPECT_EQ(o.hideAfter, 40);
  EXPECT_EQ(o.mode, L"ex");
  EXPECT_TRUE(o.selfCheck);
  EXPECT_EQ(o.readyEvent, L"go");
  EXPECT_EQ(o.figuresFile, L"f.txt");
  EXPECT_EQ(o.title, L"T");
}

TEST(GameOptions, RejectsBadCommandLines) {
  const std::vector<std::vector<std::wstring>> bad = {
      {L"--size", L"640"},          {L"--size", L"0x360"},     {L"--size", L"640x99999"},
      {L"--size", L"-640x360"},     {L"--frames", L"-1"},      {L"--frames", L"12a"},
      {L"--seconds", L"0"},         {L"--seconds", L"-2"},     {L"--seconds", L"nan"},
      {L"--fps", L"0"},             {L"--mode", L"swapchain"}, {L"--position", L"5"},
      {L"--frames"},                {L"--bogus", L"1"},        {L"--ready-event", L""},
  };
  for (const auto& args : bad) {
    GameOptions o;
    o.frames = 7;
    std::wstring error;
    EXPECT_FALSE(ParseGameOptions(args, {L"device", L"ex"}, &o, &error)) << args.size();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(o.frames, 7) << "left untouched";
  }
}

TEST(FrameTimes, FiguresOfOddAndEvenCountsAndNoFrames) {
  // A 10 MHz clock: 20000 ticks are 2 ms.
  FrameFigures f = SummarizeFrameTimes({30000, 10000, 20000}, 10'000'000);
  EXPECT_EQ(f.frames, 3);
  EXPECT_DOUBLE_EQ(f.medianMs, 2.0);
  EXPECT_DOUBLE_EQ(f.meanMs, 2.0);
  EXPECT_DOUBLE_EQ(f.seconds, 0.006);
  EXPECT_DOUBLE_EQ(f.fps, 500.0);
  f = SummarizeFrameTimes({10000, 40000, 20000, 90000}, 10'000'000);
  EXPECT_DOUBLE_EQ(f.medianMs, 3.0);
  EXPECT_DOUBLE_EQ(f.meanMs, 4.0);
  EXPECT_EQ(SummarizeFrameTimes({}, 10'000'000).frames, 0);
  EXPECT_EQ(SummarizeFrameTimes({5}, 0).frames, 0);
}

TEST(FrameTimes, PacingSpreadsFramesEvenlyOverEachSecond) {
  EXPECT_EQ(FrameDue(1000, 0, 60, 10'000'000), 1000);
  EXPECT_EQ(FrameDue(1000, 1, 60, 10'000'000), 1000 + 166666);
  EXPECT_EQ(FrameDue(1000, 60, 60, 10'000'000), 1000 + 10'000'000);
  EXPECT_EQ(FrameDue(0, 61, 60, 10'000'000), 10'000'000 + 166666);
  // A day of frames at 10000 fps does not overflow.
  EXPECT_EQ(FrameDue(0, int64_t{864'000'000}, 10000, 10'000'000), int64_t{864'000'000'000'000} / 1000);
  EXPECT_EQ(FrameDue(5, 99, 0, 10'000'000), 5) << "no cap";
}

}  // namespace
}  // namespace testgames
