#pragma once
// The pictures the game-frame feeder writes, computable by tests.
//
// Pattern (the default): four solid quadrants of a W x H frame, split at column W / 2 and
// row H / 2 (rows counted from the top): top-left red, top-right green, bottom-left blue,
// bottom-right yellow. A picture turned upside down or mirrored does not match.
// Solid: one colour everywhere.
// Gradient: red 0x80, green rising from 0 in the top row to 255 in the bottom row, blue
// rising from 0 in the left column to 255 in the right column (trunc(x * 255 / (W - 1))).
//
// Pixels are stored as the capture library's game frames are: blue, green, red, then 255
// for a fourth byte, rows top first.

#include <cstdint>

namespace gamefeed {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

enum class Fill { Pattern, Solid, Gradient };

struct Picture {
  Fill fill = Fill::Pattern;
  Rgb solid{0, 0, 0};
};

Rgb PictureColour(const Picture& picture, int x, int y, int width, int height);

// Writes the picture into a frame of width x height pixels, pitch bytes per row, bytesPerPixel
// 3 or 4; false (nothing written) for other pixel sizes or sizes not positive.
bool FillPicture(const Picture& picture, uint8_t* pixels, int width, int height, int pitch,
                 int bytesPerPixel);

// "RRGGBB" in hexadecimal; false when the text is not exactly that.
bool ParseColour(const wchar_t* text, Rgb* colour);

}  // namespace gamefeed
