#include "frame_pattern.h"

#include <cstdlib>

namespace testgames {
namespace {

constexpr int kLevelStep = 85;
constexpr int kLevelTolerance = 30;

Rgb QuadrantColour(bool right, bool bottom) {
  if (!bottom) return right ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
  return right ? Rgb{255, 255, 0} : Rgb{0, 0, 255};
}

uint8_t Level(uint32_t twoBits) { return static_cast<uint8_t>(twoBits * kLevelStep); }

std::optional<uint32_t> LevelBits(uint8_t value) {
  const int level = (value + kLevelStep / 2) / kLevelStep;
  if (std::abs(value - level * kLevelStep) > kLevelTolerance) return std::nullopt;
  return static_cast<uint32_t>(level);
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace

int BandTop(int height) { return height * 3 / 8; }
int BandBottom(int height) { return height * 5 / 8; }

Rgb BandColour(uint32_t bits) {
  return {Level((bits >> 4) & 3), Level((bits >> 2) & 3), Level(bits & 3)};
}

std::optional<uint32_t> BandBits(Rgb c) {
  const auto r = LevelBits(c.r), g = LevelBits(c.g), b = LevelBits(c.b);
  if (!r || !g || !b) return std::nullopt;
  return *r << 4 | *g << 2 | *b;
}

Rgb PatternColour(int x, int y, int width, int height, uint32_t frame) {
  const bool right = x >= width / 2;
  if (y >= BandTop(height) && y < BandBottom(height)) {
    return BandColour(right ? (frame >> 6) & 63 : frame & 63);
  }
  return QuadrantColour(right, y >= height / 2);
}

void PatternRects(int width, int height, uint32_t frame, PatternRect (&rects)[kPatternRects]) {
  const int midX = width / 2, midY = height / 2;
  rects[0] = {0, 0, midX, midY, QuadrantColour(false, false)};
  rects[1] = {midX, 0, width, midY, QuadrantColour(true, false)};
  rects[2] = {0, midY, midX, height, QuadrantColour(false, true)};
  rects[3] = {midX, midY, width, height, QuadrantColour(true, true)};
  rects[4] = {0, BandTop(height), midX, BandBottom(height), BandColour(frame & 63)};
  rects[5] = {midX, BandTop(height), width, BandBottom(height), BandColour((frame >> 6) & 63)};
}

Rgb PixelView::At(int x, int y) const {
  const uint8_t* p = top + pitch * y + static_cast<ptrdiff_t>(x) * bytesPerPixel;
  return {p[2], p[1], p[0]};
}

bool MatchesExactly(const PixelView& picture, uint32_t frame, int* badX, int* badY) {
  if (!picture.top || picture.width <= 0 || picture.height <= 0) return false;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!(picture.At(x, y) == PatternColour(x, y, picture.width, picture.height, frame))) {
        if (badX) *badX = x;
        if (badY) *badY = y;
        return false;
      }
    }
  }
  return true;
}

std::optional<uint32_t> ReadFrameNumber(const PixelView& picture, int tolerance) {
  const int w = picture.width, h = picture.height;
  // Too small to hold a quadrant part above and below the band.
  if (!picture.top || w < 4 || h < 8) return std::nullopt;
  const int left = w / 4, right = w * 3 / 4;
  const int upper = BandTop(h) / 2, lower = (BandBottom(h) + h) / 2;
  for (const int x : {left, right}) {
    for (const int y : {upper, lower}) {
      if (!Near(picture.At(x, y), QuadrantColour(x == right, y == lower), tolerance)) {
        return std::nullopt;
      }
    }
  }
  const int band = (BandTop(h) + BandBottom(h)) / 2;
  const auto low = BandBits(picture.At(left, band));
  const auto high = BandBits(picture.At(right, band));
  if (!low || !high) return std::nullopt;
  return *high << 6 | *low;
}

}  // namespace testgames
