// Text and marquee layers drawn into a real DIB-section canvas with GDI and GDI+.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "overlay_rules.h"
#include "overlay_text.h"
#include "layer_canvas.h"

namespace vcam {
namespace {

using test::DibPixel;
using test::TestCanvas;

constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kRed = RGB(255, 0, 0);

TextLayerInfo TextRecord(const wchar_t* text, COLORREF colour, int32_t marquee,
                         LayerRect placement) {
  TextLayerInfo record{};
  wcsncpy(record.Text, text, 127);
  record.Length = static_cast<int32_t>(wcslen(record.Text));
  wcsncpy(record.FaceName, L"Arial", 39);
  record.Color = colour;
  record.FontSize = 30;
  record.Marquee = marquee;
  record.Placement = placement;
  return record;
}

constexpr LayerRect kPlainPlace = {0.05319149f, 0.09451796f, 0.5f, 0.1f};
constexpr LayerRect kMarqueePlace = {0.0f, 0.09451796f, 1.0f, 0.2f};

// Pixels of the canvas rectangle (x, y, width, height) that are not what a colour-keyed copy
// of the strip from sourceX gives over the background: the strip's pixel, or the background
// where the strip has the key colour.
int64_t KeyedCopyMismatches(const TestCanvas& canvas, const CTextLayer& layer, int32_t x,
                            int32_t y, int32_t width, int32_t height, int32_t sourceX,
                            COLORREF key, COLORREF background) {
  const SIZE strip = layer.StripSize();
  int64_t mismatches = 0;
  for (int32_t j = 0; j < height; ++j) {
    for (int32_t i = 0; i < width; ++i) {
      const COLORREF source = DibPixel(layer.StripBits(), strip.cx, strip.cy, sourceX + i, j);
      const COLORREF expected = source == key ? background : source;
      if (canvas.Pixel(x + i, y + j) != expected) ++mismatches;
    }
  }
  return mismatches;
}

float MeasureWidth(const TestCanvas& canvas, const Gdiplus::FontFamily* family,
                   const wchar_t* text) {
  Gdiplus::Font font(family, 30.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  Gdiplus::RectF bounds;
  canvas.Context().graphics->MeasureString(
      text, static_cast<INT>(wcslen(text)), &font,
      Gdiplus::RectF(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height())),
      &bounds);
  return bounds.Width;
}

TEST(TextLayer, PlainTextIsCopiedAtItsMeasuredSizeWithKeyPixelsTransparent) {
  struct Case {
    COLORREF colour;
    bool updated;  // an UpdateText with the same record before drawing
    COLORREF key;
  };
  // A new layer keys grey whatever its colour; after its first update a coloured text keys
  // black, a black text still grey.
  const Case cases[] = {{RGB(0, 0, 0), false, RGB(100, 100, 100)},
                        {RGB(255, 255, 255), false, RGB(100, 100, 100)},
                        {RGB(255, 255, 255), true, RGB(0, 0, 0)},
                        {RGB(0, 0, 0), true, RGB(100, 100, 100)}};
  TestCanvas canvas(1920, 1080);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << c.colour << " updated " << c.updated);
    const TextLayerInfo record = TextRecord(L"Vexlo Live 42", c.colour, 0, kPlainPlace);
    CTextLayer layer(record);
    if (c.updated) layer.Update(record);
    canvas.Fill(kBlue);
    layer.Draw(canvas.Context(), false);

    ASSERT_GT(layer.TextWidth(), 50.0f);
    ASSERT_NE(layer.StripBits(), nullptr);
    const SIZE strip = layer.StripSize();
    EXPECT_EQ(DibPixel(layer.StripBits(), strip.cx, strip.cy, strip.cx - 1, strip.cy - 1), c.key);

    const int32_t x = FractionToPixels(kPlainPlace.Left, 1920);
    const int32_t y = FractionToPixels(kPlainPlace.Top, 1080);
    const int32_t w = static_cast<int32_t>(layer.TextWidth());
    const int32_t h = static_cast<int32_t>(layer.TextHeight());
    const RECT area = {x, y, x + w, y + h};
    // Not stretched to the 960-pixel placement: nothing beyond the measured size.
    EXPECT_EQ(canvas.CountOutsideOtherThan(kBlue, area), 0);
    EXPECT_EQ(KeyedCopyMismatches(canvas, layer, x, y, w, h, 0, c.key, kBlue), 0);
    const int64_t covered = canvas.CountOtherThan(kBlue, area);
    EXPECT_GT(covered, 100);                  // the text is there
    EXPECT_LT(covered, int64_t{w} * h - 100);  // and the canvas shows through round it
  }
}

TEST(TextLayer, FaceNameIsUsedAndAMissingFaceFallsBackToGenericSansSerif) {
  TestCanvas canvas(1920, 1080);
  const wchar_t* text = L"Vexlo Live 42";
  const Gdiplus::FontFamily arial(L"Arial");
  ASSERT_EQ(arial.GetLastStatus(), Gdiplus::Ok);
  const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif();
  ASSERT_NE(generic, nullptr);
  const float arialWidth = MeasureWidth(canvas, &arial, text);
  const float genericWidth = MeasureWidth(canvas, generic, text);
  ASSERT_NE(arialWidth, genericWidth);

  struct Case {
    const wchar_t* face;
    float width;
  };
  const Case cases[] = {{L"Arial", arialWidth}, {L"No Such Face", genericWidth}, {L"", genericWidth}};
  for (const Case& c : cases) {
    TextLayerInfo record = TextRecord(text, RGB(255, 255, 0), 0, kPlainPlace);
    std::memset(record.FaceName, 0, sizeof record.FaceName);
    wcsncpy(record.FaceName, c.face, 39);
    CTextLayer layer(record);
    canvas.Fill(kBlue);
    layer.Draw(canvas.Context(), false);
    EXPECT_EQ(layer.TextWidth(), c.width) << static_cast<const void*>(c.face);
    EXPECT_GT(canvas.CountOtherThan(kBlue, RECT{0, 0, 1920, 1080}), 100);
  }
}

TEST(TextLayer, EmptyTextDrawsNothingButItsSelectionFrame) {
  TestCanvas canvas(1920, 1080);
  for (int32_t marquee : {0, 1}) {
    const LayerRect place = marquee ? kMarqueePlace : kPlainPlace;
    CTextLayer layer(TextRecord(L"", RGB(255, 255, 0), marquee, place));
    canvas.Fill(kBlue);
    const std::vector<uint8_t> before = canvas.Bytes();
    for (int frame = 0; frame < 3; ++frame) layer.Draw(canvas.Context(true), false);
    EXPECT_EQ(layer.TextWidth(), 0.0f);
    EXPECT_EQ(layer.StripDc(), nullptr);
    EXPECT_TRUE(canvas.Bytes() == before) << "marquee " << marquee;

    layer.Draw(canvas.Context(true), true);
    const RECT frame = SelectionFrameRect(place, 1920, 1080);
    EXPECT_EQ(canvas.Pixel(frame.left + 1, (frame.top + frame.bottom) / 2), kRed);
  }
}

TEST(TextLayer, SelectionFrameIsDrawnOnlyWhileSelectedAndShown) {
  struct Case {
    bool selected, shown, framed;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  TestCanvas canvas(1920, 1080);
  for (const Case& c : cases) {
    CTextLayer layer(TextRecord(L"Vexlo", RGB(255, 255, 0), 0, kPlainPlace));
    canvas.Fill(kBlue);
    layer.Draw(canvas.Context(c.shown), c.selected);
    const RECT frame = SelectionFrameRect(kPlainPlace, 1920, 1080);
    const int64_t red = canvas.CountOtherThan(kBlue, RECT{frame.right - 2, frame.top, frame.right + 2,
                                                          frame.bottom});
    EXPECT_EQ(red > 0, c.framed) << c.selected << c.shown;
  }
}

// Columns of a band of rows, for comparing successive frames.
std::vector<COLORREF> Band(const TestCanvas& canvas, int32_t top, int32_t rows) {
  std::vector<COLORREF> band;
  for (int32_t y = top; y < top + rows; ++y)
    for (int32_t x = 0; x < canvas.Width(); ++x) band.push_back(canvas.Pixel(x, y));
  return band;
}

// The shift d for which later[c] == earlier[c + d] over the band, searched in [0, limit).
int32_t ShiftBetween(const std::vector<COLORREF>& earlier, const std::vector<COLORREF>& later,
                     int32_t width, int32_t rows, int32_t limit) {
  int32_t best = -1;
  int64_t bestMismatches = INT64_MAX;
  for (int32_t d = 0; d < limit; ++d) {
    int64_t mismatches = 0;
    for (int32_t r = 0; r < rows && mismatches < bestMismatches; ++r)
      for (int32_t c = 0; c + d < width; ++c)
        if (later[r * width + c] != earlier[r * width + c + d]) ++mismatches;
    if (mismatches < bestMismatches) {
      bestMismatches = mismatches;
      best = d;
    }
  }
  return bestMismatches == 0 ? best : -1;
}

TEST(TextLayer, MarqueeMovesByStepTimesWidthPerFrameAndJumpsBackAfterTwoTextWidths) {
  struct Case {
    int32_t slow, fast;
    double step;
  };
  const Case cases[] = {{1, 0, 0.001}, {0, 0, 0.002}, {0, 1, 0.005}, {1, 1, 0.005}};
  constexpr int32_t W = 1920;
  TestCanvas canvas(W, 1080);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slow " << c.slow << " fast " << c.fast);
    TextLayerInfo record = TextRecord(L"Vexlo marquee ", RGB(255, 255, 0), 1, kMarqueePlace);
    record.Slow = c.slow;
    record.Fast = c.fast;
    CTextLayer layer(record);
    const int32_t x = FractionToPixels(kMarqueePlace.Left, W);
    const int32_t y = FractionToPixels(kMarqueePlace.Top, 1080);
    const int32_t height = FractionToPixels(kMarqueePlace.Height, 1080);
    const COLORREF key = RGB(100, 100, 100);

    float scroll = kMarqueePlace.Left;
    std::vector<int32_t> sources;
    std::vector<COLORREF> first, fifth, jumped;
    int32_t jumpFrame = -1;
    for (int32_t frame = 0; frame < 5000 && jumpFrame < 0; ++frame) {
      canvas.Fill(kBlue);
      layer.Draw(canvas.Context(), false);
      ASSERT_GT(layer.TextWidth(), 100.0f);
      scroll = NextScrollPosition(scroll, kMarqueePlace.Left, c.step, W, layer.TextWidth());
      ASSERT_EQ(layer.ScrollPosition(), scroll) << frame;
      const int32_t source = MarqueeSourceX(kMarqueePlace.Left, scroll, W);
      sources.push_back(source);
      if (frame == 0 || frame == 1) {
        EXPECT_EQ(KeyedCopyMismatches(canvas, layer, x, y, W, height, source, key, kBlue), 0);
      }
      const int32_t rows = static_cast<int32_t>(layer.TextHeight());
      if (frame == 0) first = Band(canvas, y, rows);
      if (frame == 5) fifth = Band(canvas, y, rows);
      if (frame > 0 && scroll == kMarqueePlace.Left) {
        jumpFrame = frame;
        jumped = Band(canvas, y, static_cast<int32_t>(layer.TextHeight()));
      }
    }
    ASSERT_GT(jumpFrame, 5);
    const double pixelsPerFrame = c.step * W;

    // Text moves left by step x W per frame: frame 5 shows frame 0's columns d further on.
    const int32_t rows = static_cast<int32_t>(layer.TextHeight());
    ASSERT_GT(rows, 10);
    const int32_t shift =
        ShiftBetween(first, fifth, W, rows, static_cast<int32_t>(layer.TextWidth() / 2));
    EXPECT_EQ(shift, sources[5] - sources[0]);
    EXPECT_NEAR(shift, 5 * pixelsPerFrame, 1.0);

    // The frame before the jump has moved by two text widths; the jump frame starts the strip
    // at its beginning, which is frame 0's picture moved back by frame 0's offset.
    EXPECT_EQ(sources[jumpFrame], 0);
    EXPECT_NEAR(sources[jumpFrame - 1], 2 * layer.TextWidth(), pixelsPerFrame + 1);
    EXPECT_NEAR(jumpFrame * pixelsPerFrame, 2 * layer.TextWidth(), pixelsPerFrame + 1);
    EXPECT_EQ(ShiftBetween(jumped, first, W, rows, sources[0] + 1), sources[0]);
  }
}

TEST(TextLayer, StripIsRemadeWhenTheOutputSizeChanges) {
  TestCanvas large(1920, 1080);
  TestCanvas small(640, 360);
  CTextLayer layer(TextRecord(L"Vexlo Live", RGB(255, 255, 0), 0, kPlainPlace));
  large.Fill(kBlue);
  layer.Draw(large.Context(), false);
  EXPECT_EQ(layer.StripSize().cy, StripHeight(1080, kPlainPlace.Height));

  small.Fill(kBlue);
  layer.Draw(small.Context(), false);
  const SIZE strip = layer.StripSize();
  EXPECT_EQ(strip.cy, StripHeight(360, kPlainPlace.Height));
  const int32_t x = FractionToPixels(kPlainPlace.Left, 640);
  const int32_t y = FractionToPixels(kPlainPlace.Top, 360);
  const int32_t w = std::min<int32_t>(static_cast<int32_t>(layer.TextWidth()), strip.cx);
  const int32_t h = std::min<int32_t>(static_cast<int32_t>(layer.TextHeight()), strip.cy);
  EXPECT_EQ(KeyedCopyMismatches(small, layer, x, y, w, h, 0, RGB(100, 100, 100), kBlue), 0);
  EXPECT_EQ(small.CountOutsideOtherThan(kBlue, RECT{x, y, x + w, y + h}), 0);
  EXPECT_GT(small.CountOtherThan(kBlue, RECT{x, y, x + w, y + h}), 50);
}

TEST(TextLayer, UpdateRemakesTheStripOnlyWhenTextFaceSizeOrColourChange) {
  TestCanvas canvas(1920, 1080);
  const TextLayerInfo base = TextRecord(L"Vexlo Live", RGB(255, 255, 255), 1, kMarqueePlace);
  struct Case {
    const char* name;
    void (*change)(TextLayerInfo&);
    bool remade;
  };
  const Case cases[] = {
      {"nothing", [](TextLayerInfo&) {}, false},
      {"placement", [](TextLayerInfo& r) { r.Placement.Top = 0.5f; }, false},
      {"speed", [](TextLayerInfo& r) { r.Fast = 1; }, false},
      {"text", [](TextLayerInfo& r) { wcscpy(r.Text, L"Other words"); r.Length = 11; }, true},
      // A length field beyond the buffer is kept inside it.
      {"text, bad length", [](TextLayerInfo& r) { wcscpy(r.Text, L"More"); r.Length = 100000; }, true},
      {"size", [](TextLayerInfo& r) { r.FontSize = 50; }, true},
      {"face", [](TextLayerInfo& r) { wcscpy(r.FaceName, L"Tahoma"); }, true},
      {"colour", [](TextLayerInfo& r) { r.Color = RGB(0, 255, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTextLayer layer(base);
    layer.Update(base);  // fills the caches
    canvas.Fill(kBlue);
    layer.Draw(canvas.Context(), false);
    layer.Draw(canvas.Context(), false);
    const BYTE* strip = layer.StripBits();
    const float width = layer.TextWidth();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(layer.ScrollPosition(), base.Placement.Left);

    TextLayerInfo changed = base;
    c.change(changed);
    layer.Update(changed);
    EXPECT_EQ(layer.ScrollPosition(), changed.Placement.Left);
    EXPECT_EQ(layer.StripBits() == nullptr, c.remade);
    canvas.Fill(kBlue);
    layer.Draw(canvas.Context(), false);
    ASSERT_NE(layer.StripBits(), nullptr);
    if (!c.remade) {
      EXPECT_EQ(layer.StripBits(), strip);
    } else if (changed.Color == base.Color) {
      EXPECT_NE(layer.TextWidth(), width);
    }
    const int32_t top = FractionToPixels(changed.Placement.Top, 1080);
    EXPECT_GT(canvas.CountOtherThan(kBlue, RECT{0, top, 1920, top + 20}), 20);
  }
}

}  // namespace
}  // namespace vcam

namespace vcam {
namespace {

// Draws LAYER into CANVAS, frame after frame, until the text shows (a strip came from the
// renderer); at most twenty seconds. The frames drawn.
int DrawUntilStripShows(CTextLayer& layer, TestCanvas& canvas, COLORREF background) {
  const ULONGLONG deadline = GetTickCount64() + 20000;
  int frames = 0;
  while (GetTickCount64() < deadline) {
    canvas.Fill(background);
    layer.Draw(canvas.Context(), false);
    ++frames;
    if (layer.StripBits() && canvas.CountOtherThan(background, RECT{0, 0, canvas.Width(),
                                                                    canvas.Height()}) > 0)
      return frames;
    Sleep(10);
  }
  return -1;
}

TEST(TextLayerWithRenderer, FramesTakeTheRenderersStripAndRenderNothingThemselves) {
  TestCanvas canvas(1920, 1080);
  TestCanvas reference(1920, 1080);
  TextStripRenderer renderer;
  renderer.SetPictureSize(1920, 1080);
  const TextLayerInfo record = TextRecord(L"Vexlo Live 42", kRed, 0, kPlainPlace);
  const TextStripCounts before = CountTextStrips();
  CTextLayer layer(record, &renderer);
  ASSERT_GT(DrawUntilStripShows(layer, canvas, kBlue), 0) << "no strip came";
  const TextStripCounts after = CountTextStrips();
  EXPECT_EQ(after.whileDrawing, before.whileDrawing);
  EXPECT_GE(after.byRenderer, before.byRenderer + 1);

  // The same picture as a layer that renders its strip itself.
  CTextLayer selfRendering(record);
  reference.Fill(kBlue);
  selfRendering.Draw(reference.Context(), false);
  EXPECT_EQ(layer.TextWidth(), selfRendering.TextWidth());
  EXPECT_EQ(layer.TextHeight(), selfRendering.TextHeight());
  const int32_t x = FractionToPixels(kPlainPlace.Left, 1920);
  const int32_t y = FractionToPixels(kPlainPlace.Top, 1080);
  int64_t differences = 0;
  for (int32_t j = y; j < y + 200; ++j)
    for (int32_t i = x; i < x + 1000; ++i) differences += canvas.Pixel(i, j) != reference.Pixel(i, j);
  EXPECT_EQ(differences, 0);
}

TEST(TextLayerWithRenderer, AChangedTextKeepsThePreviousStripUntilTheNewOneIsReady) {
  TestCanvas canvas(1920, 1080);
  TextStripRenderer renderer;
  renderer.SetPictureSize(1920, 1080);
  TextLayerInfo record = TextRecord(L"Vexlo", kRed, 0, kPlainPlace);
  CTextLayer layer(record, &renderer);
  ASSERT_GT(DrawUntilStripShows(layer, canvas, kBlue), 0);
  const float shortWidth = layer.TextWidth();
  const TextStripCounts before = CountTextStrips();

  wcsncpy(record.Text, L"Vexlo Live Streaming", 127);
  record.Length = static_cast<int32_t>(wcslen(record.Text));
  layer.Update(record);
  const ULONGLONG deadline = GetTickCount64() + 20000;
  while (layer.TextWidth() == shortWidth && GetTickCount64() < deadline) {
    canvas.Fill(kBlue);
    layer.Draw(canvas.Context(), false);
    // Until the new strip is ready, every frame shows the old one.
    ASSERT_NE(layer.StripBits(), nullptr);
    ASSERT_GT(canvas.CountOtherThan(kBlue, RECT{0, 0, 1920, 1080}), 0);
    Sleep(5);
  }
  EXPECT_GT(layer.TextWidth(), shortWidth);
  EXPECT_EQ(CountTextStrips().whileDrawing, before.whileDrawing);
}

TEST(TextLayerWithRenderer, AnotherPictureSizeGetsItsOwnStripFromTheRenderer) {
  TestCanvas large(1920, 1080);
  TestCanvas small(640, 360);
  TextStripRenderer renderer;
  renderer.SetPictureSize(1920, 1080);
  CTextLayer layer(TextRecord(L"Vexlo Live", RGB(255, 255, 0), 0, kPlainPlace), &renderer);
  ASSERT_GT(DrawUntilStripShows(layer, large, kBlue), 0);
  EXPECT_EQ(layer.StripSize().cy, StripHeight(1080, kPlainPlace.Height));
  const TextStripCounts before = CountTextStrips();

  renderer.SetPictureSize(640, 360);
  ASSERT_GT(DrawUntilStripShows(layer, small, kBlue), 0);
  EXPECT_EQ(layer.StripSize().cy, StripHeight(360, kPlainPlace.Height));
  const TextStripCounts after = CountTextStrips();
  EXPECT_EQ(after.whileDrawing, before.whileDrawing);
  EXPECT_GE(after.byRenderer, before.byRenderer + 1);
}

}  // namespace
}  // namespace vcam
