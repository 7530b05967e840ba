#include "game_pixels.h"

namespace zelt {
namespace {

bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

bool ArgumentsInRange(int32_t width, int32_t height, int32_t maxFramesPerSecond,
                      int32_t bytesPerPixel, int32_t rowAlignment) {
  return width > 0 && height > 0 && maxFramesPerSecond >= 1 && maxFramesPerSecond <= 1000 &&
         (bytesPerPixel == 3 || bytesPerPixel == 4) && IsPowerOfTwo(rowAlignment) &&
         rowAlignment <= 64;
}

}  // namespace

bool MakeGamePixelHeader(int32_t width, int32_t height, int32_t maxFramesPerSecond,
                         int32_t bytesPerPixel, int32_t rowAlignment, GamePixelHeader* header) {
  if (!ArgumentsInRange(width, height, maxFramesPerSecond, bytesPerPixel, rowAlignment)) {
    return false;
  }
  const uint64_t pitch = AlignUp(static_cast<uint64_t>(width) * bytesPerPixel, rowAlignment);
  if (pitch * static_cast<uint64_t>(height) > kMaxGamePixelBytes) return false;
  *header = GamePixelHeader{};
  header->Magic = kGamePixelMagic;
  header->HeaderBytes = sizeof(GamePixelHeader);
  header->Width = width;
  header->Height = height;
  header->Pitch = static_cast<int32_t>(pitch);
  header->BytesPerPixel = bytesPerPixel;
  header->MaxFramesPerSecond = maxFramesPerSecond;
  header->RowAlignment = rowAlignment;
  return true;
}

uint64_t GamePixelMappingBytes(const GamePixelHeader& header) {
  return sizeof(GamePixelHeader) +
         static_cast<uint64_t>(header.Pitch) * static_cast<uint64_t>(header.Height);
}

bool IsUsableGamePixelHeader(const GamePixelHeader& header, uint64_t mappingBytes) {
  if (header.Magic != kGamePixelMagic || header.HeaderBytes != sizeof(GamePixelHeader)) {
    return false;
  }
  if (!ArgumentsInRange(header.Width, header.Height, header.MaxFramesPerSecond,
                        header.BytesPerPixel, header.RowAlignment)) {
    return false;
  }
  const uint64_t rowBytes = static_cast<uint64_t>(header.Width) * header.BytesPerPixel;
  if (header.Pitch <= 0 || static_cast<uint64_t>(header.Pitch) < rowBytes) return false;
  const uint64_t pixelBytes = static_cast<uint64_t>(header.Pitch) * header.Height;
  return pixelBytes <= kMaxGamePixelBytes && GamePixelMappingBytes(header) <= mappingBytes;
}

}  // namespace zelt
