#pragma once
// The rules of the capture sources that need neither a screen nor shared memory: where a
// screen layer copies from and to, when it may copy pixel for pixel, the game-frame
// conversion, and the checks on a camera frame. The layers in capture_*.cpp are thin GDI
// layers around these.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "layer_records.h"

namespace vcam {

// --- Screen layers ------------------------------------------------------------------------

// One frame's copy of a screen region. Only the part of the region that lies on the screen
// is captured, so the capture bitmap is never larger than the screen however far the
// fractions reach; the target is the canvas rectangle that part is drawn on (the whole
// placement when the region lies on the screen). Products are clamped far inside int32_t.
struct ScreenCopyPlan {
  POINT source;       // trunc(SW x source left), trunc(SH x source top), moved onto the screen
  SIZE captureSize;   // trunc(source width x SW) x trunc(source height x SH), on the screen
  POINT target;       // trunc(W x placement left), trunc(H x placement top)
  SIZE targetSize;    // trunc(W x placement width) x trunc(H x placement height)
};
ScreenCopyPlan PlanScreenCopy(const ScreenLayerInfo& record, int32_t width, int32_t height,
                              int32_t screenWidth, int32_t screenHeight);

// A pixel-for-pixel copy of PLAN narrowed to the canvas (width x height) and to what was
// captured: target and source move together, and the size is what both can give (capture
// and target sizes are then equal; zero when nothing is drawn).
ScreenCopyPlan ClipExactCopy(const ScreenCopyPlan& plan, int32_t width, int32_t height);

// Largest difference between the placement size and the size at adding that still counts
// as "not resized".
inline constexpr float kSameSizeTolerance = 0.002f;

// True while the layer may be copied pixel for pixel: placement width and height still
// equal the size at adding (within the tolerance) and the record is not marked scaled.
bool CopiesPixelExact(const ScreenLayerInfo& record);

// True when the placement's block on a width x height picture, trunc(W x placement width) x
// trunc(H x placement height), is exactly the region's own size in screen pixels,
// trunc(source width x SW) x trunc(source height x SH). Only then does a copy pixel for pixel
// show the whole region; any other block would crop it or leave part of the placement empty.
bool RegionFitsPlacement(const ScreenLayerInfo& record, int32_t width, int32_t height,
                         int32_t screenWidth, int32_t screenHeight);

// How a screen layer is drawn this frame: pixel for pixel while CopiesPixelExact holds and
// the region fits its placement at this picture size, else stretched into the placement.
enum class ScreenCopyKind { Exact, Stretch };
ScreenCopyKind ChooseScreenCopy(const ScreenLayerInfo& record, int32_t width, int32_t height,
                                int32_t screenWidth, int32_t screenHeight);

// Whether a screen layer shows the game picture instead of its region, from the capture
// library's frames-arriving and show-desktop statistics.
bool ShowsGamePicture(int32_t gameFramesArriving, int32_t showDesktop);

// --- Game frames --------------------------------------------------------------------------

// Bytes of one row of a bottom-up 24-bit DIB: width x 3 rounded up to 4.
size_t DibRowBytes(int32_t width);

struct GameFrameSource {
  const uint8_t* pixels = nullptr;  // top row first, rows of width x bytesPerPixel bytes
  size_t bytes = 0;                 // readable bytes at pixels
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;
};

// Converts a game frame into a width x height bottom-up 24-bit DIB (target holds
// DibRowBytes(width) x height bytes): stretched or shrunk to the whole target, every byte an
// average of a 2 x 2 source block (edge pixels repeated past the last column and row).
// A pixel gives its first three bytes as blue, green, red; a pixel of one or two bytes
// repeats its last byte for the missing ones (one byte per pixel reads as grey), so nothing
// is ever read from a neighbouring pixel or past the frame.
// False, with the target untouched, when bytesPerPixel is not 1 to 4, a size is not
// positive, or the frame does not lie within the readable bytes.
bool ConvertGameFrame(const GameFrameSource& source, uint8_t* target, int32_t width,
                      int32_t height);

// --- Camera frames ------------------------------------------------------------------------

// Bytes of pixels a camera frame header describes, or 0 when the filter does not draw such
// a frame: only uncompressed 16-, 24- and 32-bit frames with a positive width and a
// non-zero height are drawn (lower depths need a colour table, which the block does not
// carry).
uint64_t CameraFrameBytes(const BITMAPINFOHEADER& header);

// True when a frame with this header can be built over a view of viewBytes bytes.
bool CameraFrameFits(const BITMAPINFOHEADER& header, size_t viewBytes);

// Copies a mapping name out of the camera block, always zero-terminated within the field.
void CopyMappingName(const wchar_t (&field)[256], wchar_t (&name)[256]);

}  // namespace vcam
