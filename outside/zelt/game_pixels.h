#pragma once
// Rules of the game-frame pixel mapping's header, kept apart from the mapping for tests.

#include <cstddef>

#include "zelt.h"

namespace zelt {

// Fills the header of a new mapping for the arguments of CreateSharedPixel. False when the
// arguments are out of range or the picture would exceed kMaxGamePixelBytes.
bool MakeGamePixelHeader(int32_t width, int32_t height, int32_t maxFramesPerSecond,
                         int32_t bytesPerPixel, int32_t rowAlignment, GamePixelHeader* header);

// Bytes of the whole mapping (header and pixels) a valid header describes.
uint64_t GamePixelMappingBytes(const GamePixelHeader& header);

// True when an existing mapping's header is well formed and its pixels fit in mappingBytes.
bool IsUsableGamePixelHeader(const GamePixelHeader& header, uint64_t mappingBytes);

}  // namespace zelt
