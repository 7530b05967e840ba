#pragma once
// The picture of the test camera, computable by tests.
//
// Frame n of a W x H stream shows eight vertical colour bars, each W / 8 wide, in the order
// white, yellow, cyan, green, magenta, red, blue, black, moved left by 8 pixels per frame:
// column x of frame n shows bar ((x + 8 n) mod W) * 8 / W. The bottom quarter of the picture
// (rows from 3 H / 4 on, counted from the top) shows the bars in reverse order, so a picture
// turned upside down does not match. Widths are multiples of 16 and heights of 8, so bar and
// band edges fall on even columns and rows and chroma subsampling never mixes two bars.
//
// RGB frames are DIBs (bottom-up); YUV frames are top-down and carry the bar colours as
// BT.601 studio-range Y'CbCr (RgbToYuv).

#include <cstddef>
#include <cstdint>
#include <span>

namespace testcam {

enum class CamFormat { Rgb24, Rgb32, Yuy2, Nv12, I420 };

struct Rgb {
  uint8_t r, g, b;
};
struct Yuv {
  uint8_t y, u, v;
};
struct FrameSize {
  int width, height;
  bool operator==(const FrameSize&) const = default;
};

inline constexpr int kShiftPerFrame = 8;
inline constexpr long long kFrameDuration = 400000;  // 100 ns units: 25 frames per second

// Every format and size the camera offers, in the order of its capabilities.
std::span<const CamFormat> Formats();
std::span<const FrameSize> Sizes();

// Bar number (0 to 7) at column x, row y (from the top) of frame n.
int PatternBar(int x, int y, int width, int height, long long frame);
Rgb BarColour(int bar);
Rgb PatternColour(int x, int y, int width, int height, long long frame);
Yuv RgbToYuv(Rgb colour);

int BitsPerPixel(CamFormat format);
uint32_t Fourcc(CamFormat format);  // BI_RGB (0) for RGB formats
size_t FrameBytes(CamFormat format, int width, int height);
// Writes frame n into target (FrameBytes long).
void FillFrame(CamFormat format, int width, int height, long long frame, uint8_t* target);

}  // namespace testcam
