// The kinds of layer as the encoder receives them: vcam_host streams the virtual camera at
// 1920 x 1080 and 25 frames a second while the test plays the studio, and every check reads
// the composed picture from the preview block. Image, text and marquee layers are drawn by
// the filter itself; the game picture comes from gamefeed, the camera picture from the test
// camera through viewgrab.

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera_devices.h"
#include "camera_graph.h"
#include "child_process.h"
#include "command_channel.h"
#include "game_pattern.h"
#include "gamefeed_process.h"
#include "hosted_camera.h"
#include "picture_reading.h"
#include "picture_test.h"
#include "test_pattern.h"

using namespace composertest;
using namespace scenepictures;
using vexlo::SendStatus;
using vexlo::test::ProgramDirectory;

namespace {

constexpr int W = 1920;
constexpr int H = 1080;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr DWORD kFrameMs = 40;  // 25 frames a second

// The pointer sits in the bottom right corner; no check looks there.
constexpr RECT kPointerCorner{W - 80, H - 80, W, H};
bool InPointerCorner(int x, int y) {
  return x >= kPointerCorner.left && y >= kPointerCorner.top;
}

RECT PixelRect(const LayerRect& p) {
  const int left = ToPixels(p.Left, W), top = ToPixels(p.Top, H);
  return RECT{left, top, left + ToPixels(p.Width, W), top + ToPixels(p.Height, H)};
}

std::string Describe(const RECT& r) {
  char text[80];
  std::snprintf(text, sizeof text, "(%ld, %ld)-(%ld, %ld)", r.left, r.top, r.right, r.bottom);
  return text;
}

std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(c));
  return text;
}

bool RectsNear(const RECT& a, const RECT& b, int tolerance) {
  return std::abs(a.left - b.left) <= tolerance && std::abs(a.top - b.top) <= tolerance &&
         std::abs(a.right - b.right) <= tolerance && std::abs(a.bottom - b.bottom) <= tolerance;
}

// Four solid quadrants with a one-pixel white border, so that an offset, a clipped edge or a
// picture turned round does not match.
COLORREF Quadrants(int x, int y, int width, int height) {
  if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return RGB(255, 255, 255);
  const bool right = x >= width / 2, bottom = y >= height / 2;
  if (!bottom) return right ? RGB(0, 200, 0) : RGB(220, 0, 0);
  return right ? RGB(240, 240, 0) : RGB(0, 0, 230);
}

class ScenePictures : public PictureTest {
 protected:
  int32_t AddImage(const std::wstring& path, LayerRect placement) {
    ImageLayerInfo record{};
    wcsncpy(record.Path, path.c_str(), kMaxPathChars - 1);
    record.Placement = placement;
    int32_t id = -1;
    const SendStatus status = sender_.SendAdd(LayerCommand::AddImage, record, &id);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
    return id;
  }
  // A one-colour picture of exactly the placement's size: copied pixel for pixel, its edges
  // are not blended with what lies beneath as a scaled picture's are.
  int32_t AddSolidImage(const wchar_t* name, COLORREF colour, LayerRect placement) {
    const std::wstring path = folder_.File(name);
    const RECT r = PixelRect(placement);
    EXPECT_TRUE(WriteSolidBitmap(path, r.right - r.left, r.bottom - r.top, colour));
    return AddImage(path, placement);
  }
  int32_t AddText(const TextLayerInfo& text) {
    TextLayerInfo record = text;
    int32_t id = -1;
    const SendStatus status = sender_.SendAdd(LayerCommand::AddText, record, &id);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
    return id;
  }
  template <class Record>
  void Send(LayerCommand code, const Record& record) {
    const SendStatus status = sender_.Send(code, record);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
  }

  // Grabs pictures until CHECK accepts one or TIMEOUTMS pass; CHECK's last verdict.
  template <class Check>
  testing::AssertionResult Eventually(Check check, DWORD timeoutMs = 5000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
      const Frame frame = reader_.Grab();
      testing::AssertionResult result =
          frame.Empty() ? testing::AssertionFailure() << "no picture" : check(frame);
      if (result || GetTickCount64() >= end) return result;
      Sleep(kFrameMs);
    }
  }

  PreviewReader reader_;
};

// --- Image layers --------------------------------------------------------------------------

// Every pixel of RECT shows the quadrant picture at its own size, and the ring of pixels
// round it stays black.
testing::AssertionResult ShowsPictureExactly(const Frame& frame, const RECT& rect) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  for (int y = -1; y <= h; ++y) {
    for (int x = -1; x <= w; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < w && y < h;
      const COLORREF want = inside ? Quadrants(x, y, w, h) : kBlack;
      const COLORREF got = frame.At(rect.left + x, rect.top + y);
      if (got != want) {
        return testing::AssertionFailure() << "(" << rect.left + x << ", " << rect.top + y
                                           << ") shows " << Hex(got) << ", not " << Hex(want);
      }
    }
  }
  return testing::AssertionSuccess();
}

// RECT shows the quadrant picture stretched into it: solid quadrants at their scaled places,
// the split where it scales to, nothing outside.
testing::AssertionResult ShowsPictureStretched(const Frame& frame, const RECT& rect, int pw,
                                               int ph) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  for (const double fy : {0.1, 0.4, 0.6, 0.9}) {
    for (const double fx : {0.1, 0.4, 0.6, 0.9}) {
      const int x = rect.left + int(fx * w), y = rect.top + int(fy * h);
      const COLORREF want = Quadrants(int(fx * pw), int(fy * ph), pw, ph);
      if (frame.At(x, y) != want) {
        return testing::AssertionFailure() << "(" << x << ", " << y << ") shows "
                                           << Hex(frame.At(x, y)) << ", not " << Hex(want);
      }
    }
  }
  // The split between the left and right quadrants lies half way across.
  const int row = rect.top + h / 4;
  int split = -1;
  for (int x = rect.left + 2; x < rect.right && split < 0; ++x)
    if (frame.At(x, row) == Quadrants(pw - 2, 1 + ph / 4, pw, ph)) split = x;
  if (std::abs(split - (rect.left + w / 2)) > 2)
    return testing::AssertionFailure() << "the quadrants split at column " << split << ", not "
                                       << rect.left + w / 2;
  const RECT around{rect.left - 20, rect.top - 20, rect.right + 20, rect.bottom + 20};
  const RECT box = BoundingBox(frame, around, [](COLORREF c) { return c != kBlack; });
  if (!RectsNear(box, rect, 1))
    return testing::AssertionFailure() << "the picture covers " << Describe(box) << ", not "
                                       << Describe(rect);
  return testing::AssertionSuccess();
}

TEST_F(ScenePictures, AnImageLandsPixelExactAndIsStretchedAfterAResize) {
  const LayerRect placed{0.25f, 0.25f, 0.25f, 0.25f};
  const RECT at = PixelRect(placed);  // (480, 270), 480 x 270: the picture's own size
  const int pw = at.right - at.left, ph = at.bottom - at.top;
  const std::wstring path = folder_.File(L"quadrants.bmp");
  ASSERT_TRUE(WritePicture(path, pw, ph, [&](int x, int y) { return Quadrants(x, y, pw, ph); }));
  const int32_t id = AddImage(path, placed);
  ASSERT_EQ(id, 0);
  EXPECT_TRUE(Eventually([&](const Frame& f) { return ShowsPictureExactly(f, at); }));

  // Another size: 1.5 times as wide, twice as high, elsewhere.
  ImageLayerInfo update{};
  update.Id = id;
  std::wcscpy(update.Path, path.c_str());
  update.Placement = {0.5f, 0.45f, 0.375f, 0.5f};
  const RECT stretched = PixelRect(update.Placement);  // (960, 486), 720 x 540
  Send(LayerCommand::UpdateImage, update);
  EXPECT_TRUE(Eventually([&](const Frame& f) {
    testing::AssertionResult shown = ShowsPictureStretched(f, stretched, pw, ph);
    if (shown && f.At((at.left + at.right) / 2, (at.top + at.bottom) / 2) != kBlack)
      return testing::AssertionFailure() << "the picture is still at its old place";
    return shown;
  }));
}

// --- Text layers ---------------------------------------------------------------------------

// A colour reference drawn at alpha 0xD7 over the grey of a new text layer's strip.
COLORREF BlendedOverStripGrey(COLORREF colour) {
  const auto mix = [](int c) { return (c * 0xD7 + 100 * (255 - 0xD7) + 127) / 255; };
  return RGB(mix(GetRValue(colour)), mix(GetGValue(colour)), mix(GetBValue(colour)));
}

TextLayerInfo TextRecord(const wchar_t* text, float size, COLORREF colour, LayerRect placement) {
  TextLayerInfo record{};
  std::wcsncpy(record.Text, text, 127);
  record.Length = static_cast<int32_t>(std::wcslen(record.Text));
  std::wcscpy(record.FaceName, L"Arial");
  record.Color = colour;
  record.FontSize = static_cast<int32_t>(size);
  record.Placement = placement;
  return record;
}

TEST_F(ScenePictures, PlainTextIsDrawnAtItsMeasuredSizeWithTheKeyColourTransparent) {
  constexpr COLORREF kBackground = RGB(0, 0, 255);
  constexpr COLORREF kTextColour = RGB(255, 255, 0);
  constexpr COLORREF kKey = RGB(100, 100, 100);
  const LayerRect backdrop{0.05f, 0.2f, 0.9f, 0.6f};
  ASSERT_EQ(AddSolidImage(L"blue.bmp", kBackground, backdrop), 0);

  const wchar_t* text = L"Vexlo Play 42";
  const TextSize measured = MeasureText(text, L"Arial", 48.0f, W, H);
  ASSERT_GT(measured.width, 0.0f);
  // The placement is far larger than the text: the text keeps its measured size.
  const LayerRect placement{0.1f, 0.3f, 0.8f, 0.4f};
  ASSERT_EQ(AddText(TextRecord(text, 48.0f, kTextColour, placement)), 1);
  const RECT box{ToPixels(placement.Left, W), ToPixels(placement.Top, H),
                 ToPixels(placement.Left, W) + int(measured.width),
                 ToPixels(placement.Top, H) + int(measured.height)};
  std::printf("text measured %.2f x %.2f: box %s\n", measured.width, measured.height,
              Describe(box).c_str());

  const COLORREF blended = BlendedOverStripGrey(kTextColour);
  const auto isGlyph = [&](COLORREF c) { return Near(c, blended, 3); };
  const auto isBackground = [&](COLORREF c) { return c == kBackground; };
  EXPECT_TRUE(Eventually([&](const Frame& f) -> testing::AssertionResult {
    const int glyphs = CountPixels(f, box, isGlyph);
    if (glyphs < 200) return testing::AssertionFailure() << glyphs << " pixels of " << Hex(blended);
    // Nothing but the backdrop outside the measured box, in all of the placement and round it.
    const RECT backdropPixels = PixelRect(backdrop);
    const RECT inner{backdropPixels.left + 2, backdropPixels.top + 2, backdropPixels.right - 2,
                     backdropPixels.bottom - 2};
    const RECT drawn = BoundingBox(f, inner, [&](COLORREF c) { return !isBackground(c); });
    if (drawn.left < box.left || drawn.top < box.top || drawn.right > box.right ||
        drawn.bottom > box.bottom)
      return testing::AssertionFailure() << "text drawn over " << Describe(drawn)
                                         << ", outside the measured " << Describe(box);
    // ... and it fills the box: drawn at the measured size, not smaller.
    if (drawn.right - drawn.left < 0.8 * (box.right - box.left) ||
        drawn.bottom - drawn.top < 0.6 * (box.bottom - box.top))
      return testing::AssertionFailure() << "text covers only " << Describe(drawn) << " of "
                                         << Describe(box);
    // Between the glyphs the backdrop shows through; the key colour itself never appears.
    const int area = (box.right - box.left) * (box.bottom - box.top);
    const int through = CountPixels(f, box, isBackground);
    if (through < area / 3)
      return testing::AssertionFailure() << "only " << through << " of " << area
                                         << " pixels show the backdrop";
    const int keyed = CountPixels(f, box, [&](COLORREF c) { return c == kKey; });
    if (keyed) return testing::AssertionFailure() << keyed << " pixels show the key colour";
    return testing::AssertionSuccess();
  }));
}

// --- Marquee -------------------------------------------------------------------------------

// The rows of the marquee's text, grey levels.
struct Band {
  std::vector<std::vector<int>> rows;
  ULONGLONG at = 0;  // when it was read
};

Band ReadBand(const PreviewReader& reader, int top, int height) {
  Band band;
  const ULONGLONG before = GetTickCount64();
  const Frame frame = reader.Grab(top, height);
  band.at = (before + GetTickCount64()) / 2;
  for (int y = top; y < top + height; ++y) {
    std::vector<int> row(W);
    for (int x = 0; x < W; ++x) {
      const COLORREF c = frame.At(x, y);
      row[x] = c == CLR_INVALID ? -1 : GetRValue(c) + GetGValue(c) + GetBValue(c);
    }
    band.rows.push_back(std::move(row));
  }
  return band;
}

// How far LATER's text lies to the left of EARLIER's: the shift in [0, maxShift) under which
// they agree best, and that mean difference. A pixel is compared with the nearest of its
// earlier neighbours: copies of the text repeat at a width that is no whole number of pixels.
struct Shift {
  int pixels = -1;
  double difference = 1e9;
};
Shift LeftShift(const Band& earlier, const Band& later, int maxShift) {
  Shift best;
  for (int d = 0; d < maxShift; ++d) {
    long long sum = 0, count = 0;
    for (size_t r = 0; r < earlier.rows.size(); ++r) {
      for (int x = 0; x + d < W; ++x) {
        const std::vector<int>& before = earlier.rows[r];
        const int v = later.rows[r][x], at = x + d;
        int diff = std::abs(v - before[at]);
        if (at > 0) diff = std::min(diff, std::abs(v - before[at - 1]));
        if (at + 1 < W) diff = std::min(diff, std::abs(v - before[at + 1]));
        sum += diff;
        ++count;
      }
    }
    const double difference = double(sum) / double(count);
    if (difference < best.difference) best = Shift{d, difference};
  }
  return best;
}

bool HasText(const Band& band, int fromX) {
  for (const auto& row : band.rows)
    for (int x = fromX; x < W; ++x)
      if (row[x] > 0) return true;
  return false;
}

TEST_F(ScenePictures, AMarqueeMovesByItsStepEachFrameAndWrapsAfterTwoTextWidths) {
  const wchar_t* text = L"Vexlo+Live";
  const TextSize measured = MeasureText(text, L"Arial", 28.0f, W, H);
  ASSERT_GT(measured.width, 0.0f);
  const int period = int(measured.width);
  std::printf("marquee text width %.2f\n", measured.width);
  const LayerRect placement{0.0f, 0.05f, 1.0f, 0.1f};
  const int top = ToPixels(placement.Top, H);

  struct Speed {
    int32_t slow, fast;
    double step;
  };
  // The fast flag wins over the slow one.
  for (const Speed speed : {Speed{0, 0, 0.002}, Speed{1, 0, 0.001}, Speed{0, 1, 0.005},
                            Speed{1, 1, 0.005}}) {
    SCOPED_TRACE(testing::Message() << "slow " << speed.slow << ", fast " << speed.fast);
    Send(LayerCommand::ClearLayers, NoArgs());
    TextLayerInfo record = TextRecord(text, 28.0f, RGB(255, 255, 255), placement);
    record.Marquee = 1;
    record.Slow = speed.slow;
    record.Fast = speed.fast;
    ASSERT_GE(AddText(record), 0);
    const double perFrame = speed.step * W;
    ASSERT_TRUE(Eventually([&](const Frame& f) {
      return f.At(0, 0) != CLR_INVALID &&
                     CountPixels(f, RECT{0, top, W, top + int(measured.height)},
                                 [](COLORREF c) { return c != kBlack; }) > 100
                 ? testing::AssertionSuccess()
                 : testing::AssertionFailure() << "no marquee text";
    }));

    // Frames made late while the strip was first drawn may follow in a burst: let the
    // pacing settle before timing anything.
    Sleep(1000);

    // About a third of a text width between reads keeps the shift unambiguous. The frame
    // that jumps back moves by what is left of two text widths, not by a whole step, so of
    // two successive spans (a jump falls into one at most) one must show whole steps.
    const DWORD waitMs = DWORD(period / 3.0 / perFrame * kFrameMs);
    std::vector<Band> bands{ReadBand(reader_, top, int(measured.height))};
    for (int i = 0; i < 2; ++i) {
      Sleep(waitMs);
      bands.push_back(ReadBand(reader_, top, int(measured.height)));
    }
    int wholeSteps = 0;
    for (size_t i = 1; i < bands.size(); ++i) {
      const Shift shift = LeftShift(bands[i - 1], bands[i], period);
      const double frames = double(bands[i].at - bands[i - 1].at) / kFrameMs;
      const long k = std::lround(shift.pixels / perFrame);
      const double off = std::fabs(shift.pixels - k * perFrame);
      std::printf("step %.3f: moved %d pixels in %.1f frame times (k = %ld, %.2f off, "
                  "difference %.2f)\n",
                  speed.step, shift.pixels, frames, k, off, shift.difference);
      EXPECT_LT(shift.difference, 4.0) << "the later picture is no shifted copy of the earlier";
      EXPECT_GE(k, 1);
      EXPECT_LE(std::fabs(k - frames), 2.0 + 0.15 * frames) << "steps do not match the time";
      // Positions are truncated to whole pixels, the scroll position is a single-precision
      // sum and the copies of the text repeat at a width that is no whole number of pixels:
      // at the fast step that puts the shift found up to a few pixels off its whole steps. A
      // pixel and a half, or a third of a step where that is more, still tells k from k ± 1.
      wholeSteps += off <= std::max(1.5, perFrame / 3) ? 1 : 0;
    }
    EXPECT_GE(wholeSteps, 1) << "no span moved by a whole number of steps";
  }

  // Without jumping back the visible part would run off the end of the strip (5 text widths
  // plus the picture's width) and leave the right end empty: watch well past that.
  const int copies = 5 + int(float(W) / measured.width);
  const double runOutFrames = (int(copies * measured.width) - W) / (0.005 * W);
  const ULONGLONG end = GetTickCount64() + ULONGLONG(1.5 * runOutFrames * kFrameMs) + 1000;
  const Band start = ReadBand(reader_, top, int(measured.height));
  int reads = 0;
  while (GetTickCount64() < end) {
    const Band now = ReadBand(reader_, top, int(measured.height));
    ASSERT_TRUE(HasText(now, W - period)) << "the right end went empty after "
                                          << (now.at - start.at) << " ms";
    ASSERT_LT(LeftShift(start, now, period + 2).difference, 4.0)
        << "the text no longer repeats at its width after " << (now.at - start.at) << " ms";
    ++reads;
    Sleep(3 * kFrameMs);
  }
  EXPECT_GT(reads, 10);
}

// --- The game picture ----------------------------------------------------------------------

TEST_F(ScenePictures, TheGamePictureCoversTheWholeFrameUnderTheLayersAboveIt) {
  constexpr COLORREF kBelow = RGB(255, 0, 255);
  constexpr COLORREF kAbove = RGB(0, 255, 255);
  ASSERT_EQ(AddSolidImage(L"below.bmp", kBelow, {0.05f, 0.05f, 0.2f, 0.2f}), 0);
  ScreenLayerInfo screen{};
  screen.Source = {0.0f, 0.0f, 0.5f, 0.5f};
  screen.Placement = {0.3f, 0.3f, 0.4f, 0.4f};
  int32_t screenId = -1;
  ASSERT_EQ(sender_.SendAdd(LayerCommand::AddScreen, screen, &screenId), SendStatus::Sent);
  ASSERT_EQ(screenId, 1);
  const LayerRect above{0.6f, 0.1f, 0.2f, 0.3f};
  ASSERT_EQ(AddSolidImage(L"above.bmp", kAbove, above), 2);
  const RECT aboveRect = PixelRect(above);
  ASSERT_TRUE(Eventually([&](const Frame& f) {
    return f.At(300, 200) == kBelow ? testing::AssertionSuccess()
                                    : testing::AssertionFailure() << "no lower image";
  }));

  vexlo::test::GameFeedProcess feed;
  ASSERT_TRUE(feed.Start(L"--pattern", 120000));
  const gamefeed::Picture pattern{};
  EXPECT_TRUE(Eventually([&](const Frame& f) -> testing::AssertionResult {
    long wrong = 0;
    std::string first;
    for (int y = 0; y < H; ++y) {
      if (std::abs(y - H / 2) <= 1) continue;  // the split row is averaged with its neighbour
      for (int x = 0; x < W; ++x) {
        if (std::abs(x - W / 2) <= 1 || InPointerCorner(x, y)) continue;
        const bool inAbove = x >= aboveRect.left && x < aboveRect.right && y >= aboveRect.top &&
                             y < aboveRect.bottom;
        // The image's edges may blend with what lies beneath it.
        if (inAbove ? (x <= aboveRect.left + 1 || x >= aboveRect.right - 2 ||
                       y <= aboveRect.top + 1 || y >= aboveRect.bottom - 2)
                    : (x >= aboveRect.left - 1 && x <= aboveRect.right && y >= aboveRect.top - 1 &&
                       y <= aboveRect.bottom))
          continue;
        const gamefeed::Rgb g = gamefeed::PictureColour(pattern, x, y, W, H);
        const COLORREF want = inAbove ? kAbove : RGB(g.r, g.g, g.b);
        if (f.At(x, y) != want && wrong++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                  Hex(f.At(x, y)) + ", not " + Hex(want);
      }
    }
    if (wrong) return testing::AssertionFailure() << wrong << " pixels wrong, first " << first;
    return testing::AssertionSuccess();
  }, 8000));
  EXPECT_EQ(feed.Stop(), 0u);
}

// --- The camera layer ----------------------------------------------------------------------

constexpr wchar_t kTestCameraName[] = L"Vexlo Test Camera";
constexpr COLORREF kCameraBackdrop = RGB(128, 128, 128);

HRESULT CallExport(const wchar_t* module, const char* name) {
  HMODULE dll = LoadLibraryW((ProgramDirectory() + L"\\" + module).c_str());
  if (!dll) return HRESULT_FROM_WIN32(GetLastError());
  auto* entry = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void*>(GetProcAddress(dll, name)));
  return entry ? entry() : E_NOINTERFACE;  // stays loaded: COM may hold its objects
}

// The test camera's bar (0 to 7) nearest to C, or -1 when none is close.
int BarOf(COLORREF c) {
  for (int bar = 0; bar < 8; ++bar) {
    const testcam::Rgb b = testcam::BarColour(bar);
    if (Near(c, RGB(b.r, b.g, b.b), 40)) return bar;
  }
  return -1;
}

// Along row Y of RECT the bars follow each other in the camera's order: rising in the upper
// part of its picture, falling in its bottom quarter.
testing::AssertionResult BarsInOrder(const Frame& f, const RECT& rect, int y, int direction) {
  std::vector<int> runs;
  int current = -1, length = 0;
  for (int x = rect.left + 3; x < rect.right - 3; ++x) {
    const int bar = BarOf(f.At(x, y));
    length = bar == current ? length + 1 : 1;
    current = bar;
    if (bar >= 0 && length == 6 && (runs.empty() || runs.back() != bar)) runs.push_back(bar);
  }
  if (runs.size() < 6) return testing::AssertionFailure() << runs.size() << " bars in row " << y;
  for (size_t i = 1; i < runs.size(); ++i) {
    if (runs[i] != (runs[i - 1] + direction + 8) % 8)
      return testing::AssertionFailure() << "bar " << runs[i] << " follows bar " << runs[i - 1]
                                         << " in row " << y;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ShowsCameraAt(const Frame& f, const RECT& want) {
  const RECT search{0, 0, kPointerCorner.left, H};
  const RECT found =
      BoundingBox(f, search, [](COLORREF c) { return !Near(c, kCameraBackdrop, 24); });
  if (!RectsNear(found, want, 2))
    return testing::AssertionFailure() << "camera picture at " << Describe(found) << ", not "
                                       << Describe(want);
  const int h = want.bottom - want.top;
  if (auto upper = BarsInOrder(f, want, want.top + h / 10, +1); !upper) return upper;
  return BarsInOrder(f, want, want.top + h * 9 / 10, -1);
}

TEST_F(ScenePictures, TheCameraShowsTheTestCameraAndFollowsItsPlacement) {
  ASSERT_EQ(AddSolidImage(L"backdrop.bmp", kCameraBackdrop, {0.0f, 0.0f, 1.0f, 1.0f}), 0);

  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  ASSERT_EQ(CallExport(L"viewgrab.ax", "DllRegisterServer"), S_OK);
  ASSERT_EQ(CallExport(L"testcam.ax", "DllRegisterServer"), S_OK);
  vexlo::SharedMapping mapping =
      vexlo::SharedMapping::OpenElseCreate(vexlo::names::kCameraInfo, vexlo::kCameraInfoSize);
  ASSERT_TRUE(mapping);
  auto* block = mapping.As<CameraLayerInfo>();
  const CameraLayerInfo saved = *block;
  {
    std::memset(block, 0, sizeof *block);
    const LayerRect first{0.125f, 0.2f, 0.25f, 0.3f};
    block->Placement = first;
    const std::vector<std::wstring> cameras =
        vexlo::devices::ListCameras(vexlo::devices::CreateDeviceEnumerator().Get());
    const size_t index =
        std::find(cameras.begin(), cameras.end(), kTestCameraName) - cameras.begin();
    vexlo::devices::CameraGraph graph;
    std::optional<vexlo::devices::CameraChoice> choice;
    if (index < cameras.size()) choice = graph.Choose(index, cameras, block, sender_);
    EXPECT_TRUE(choice && choice->sourceConnected) << "the test camera is not connected";
    EXPECT_TRUE(choice && choice->status == SendStatus::Sent && choice->layerId == 1);
    if (choice && choice->status == SendStatus::Sent) {
      const RECT firstRect = PixelRect(first);
      EXPECT_TRUE(Eventually([&](const Frame& f) { return ShowsCameraAt(f, firstRect); }, 10000));

      // Only the placement in the shared block changes: no command.
      const LayerRect moved{0.55f, 0.45f, 0.3f, 0.35f};
      std::memcpy(reinterpret_cast<uint8_t*>(block) + offsetof(CameraLayerInfo, Placement),
                  &moved, sizeof moved);
      const RECT movedRect = PixelRect(moved);
      EXPECT_TRUE(Eventually([&](const Frame& f) { return ShowsCameraAt(f, movedRect); }));
    }
    graph.Rebuild(block);
  }
  *block = saved;
  EXPECT_EQ(CallExport(L"testcam.ax", "DllUnregisterServer"), S_OK);
  EXPECT_EQ(CallExport(L"viewgrab.ax", "DllUnregisterServer"), S_OK);
  CoUninitialize();
}

}  // namespace
