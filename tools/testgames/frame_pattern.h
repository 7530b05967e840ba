#pragma once
// The picture every test game draws, as a rule that tests (and the capture library's tests)
// call to check pixels from the picture alone.
//
// A W x H frame (rows counted from the top) has four solid quadrants split at column W / 2
// and row H / 2: top-left red, top-right green, bottom-left blue, bottom-right yellow. Across
// the middle, rows BandTop(H) to BandBottom(H) - 1, runs the frame band: its left half (x <
// W / 2) encodes bits 0-5 of the frame number, its right half bits 6-11. Each half's red,
// green and blue take one of four levels 0, 85, 170, 255, two bits each (red the high bits).
// So the band changes every frame and reads back after scaling or a colour conversion that
// moves a level by at most 30. A picture turned upside down or mirrored does not match.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace testgames {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Frame numbers the band can tell apart: it counts modulo this.
constexpr uint32_t kBandPeriod = 4096;

int BandTop(int height);
int BandBottom(int height);

// The colour one half of the band has for the six bits BITS (0..63).
Rgb BandColour(uint32_t bits);
// The six bits a band half of colour C encodes, or nothing when a channel lies more than 30
// from every level.
std::optional<uint32_t> BandBits(Rgb c);

Rgb PatternColour(int x, int y, int width, int height, uint32_t frame);

// The pattern as rectangles to fill in order (a later one over an earlier one): what the
// games clear with their API's rectangle clears. Right and bottom are exclusive.
struct PatternRect {
  int left, top, right, bottom;
  Rgb colour;
};
constexpr int kPatternRects = 6;
void PatternRects(int width, int height, uint32_t frame, PatternRect (&rects)[kPatternRects]);

// Read access to a picture of blue, green, red[, alpha] pixels: TOP points at the top row's
// first pixel and PITCH (negative for a picture stored bottom row first) steps one row down.
struct PixelView {
  const uint8_t* top = nullptr;
  ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  int bytesPerPixel = 4;
  Rgb At(int x, int y) const;
};

// Every pixel exactly as PatternColour gives for FRAME. On a mismatch, *badX and *badY (when
// given) name the first wrong pixel.
bool MatchesExactly(const PixelView& picture, uint32_t frame, int* badX = nullptr,
                    int* badY = nullptr);

// Reads a picture that may be scaled or colour-converted: the four quadrants must show their
// colours within TOLERANCE per channel at the middle of each quadrant's part outside the
// band, and both band halves must decode. Returns the frame number modulo kBandPeriod, or
// nothing when the picture is not the pattern.
std::optional<uint32_t> ReadFrameNumber(const PixelView& picture, int tolerance = 40);

}  // namespace testgames
