#pragma once
// How a game's hook and the virtual cameras share the game-frame pixels without a lock: a
// sequence number in the GamePixelHeader (a seqlock). The writer makes FrameCounter odd,
// writes the frame's form and pixels, and makes it even again; a reader copies the frame out
// and keeps the copy only when the counter was the same even number before and after. A
// writer that died half way (a crashed game) leaves the counter odd; after kStuckWriterMs
// the next writer passes it. Header-only: the library's writer and the camera's reader
// share this one piece of code.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zelt.h"

namespace zelt {

// A frame whose writer has not written for this long no longer counts as arriving.
inline constexpr uint32_t kFrameFreshMs = 1000;
// A counter left odd for this long belongs to a writer that died.
inline constexpr uint32_t kStuckWriterMs = 500;

struct FrameForm {
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;          // bytes per row
  int32_t bytesPerPixel = 0;  // 3 or 4
};

// True when the form describes a picture of rows within `bytes` bytes.
inline bool FrameFormFits(const FrameForm& form, uint64_t bytes) {
  if (form.width <= 0 || form.height <= 0) return false;
  if (form.bytesPerPixel != 3 && form.bytesPerPixel != 4) return false;
  const uint64_t rowBytes = uint64_t(form.width) * uint64_t(form.bytesPerPixel);
  if (form.pitch <= 0 || uint64_t(form.pitch) < rowBytes) return false;
  return uint64_t(form.pitch) * uint64_t(form.height - 1) + rowBytes <= bytes;
}

// Bytes of the pixel area a mapping's header promises (0 for a header that promises none).
inline uint64_t PixelCapacity(const GamePixelHeader& header) {
  if (header.Pitch <= 0 || header.Height <= 0) return 0;
  return uint64_t(header.Pitch) * uint64_t(header.Height);
}

// --- Writer -------------------------------------------------------------------------------

// Claims the pixels for one frame. False when another writer is in the middle of a frame.
// On success *ticket is the odd counter value to hand to EndFrameWrite.
inline bool BeginFrameWrite(GamePixelHeader& header, uint32_t processId, uint32_t now,
                            uint32_t* ticket) {
  std::atomic_ref<uint32_t> counter(header.FrameCounter);
  std::atomic_ref<uint32_t> writerTick(header.WriterTick);
  uint32_t seen = counter.load(std::memory_order_acquire);
  if (seen & 1u) {
    if (now - writerTick.load(std::memory_order_relaxed) < kStuckWriterMs) return false;
    if (!counter.compare_exchange_strong(seen, seen + 2u, std::memory_order_acq_rel)) return false;
    *ticket = seen + 2u;
  } else {
    if (!counter.compare_exchange_strong(seen, seen + 1u, std::memory_order_acq_rel)) return false;
    *ticket = seen + 1u;
  }
  writerTick.store(now, std::memory_order_relaxed);
  std::atomic_ref<uint32_t>(header.WriterProcessId).store(processId, std::memory_order_relaxed);
  return true;
}

// Publishes the frame written since BeginFrameWrite.
inline void EndFrameWrite(GamePixelHeader& header, uint32_t ticket, const FrameForm& form,
                          bool foreground, uint32_t now) {
  std::atomic_ref<int32_t>(header.FrameWidth).store(form.width, std::memory_order_relaxed);
  std::atomic_ref<int32_t>(header.FrameHeight).store(form.height, std::memory_order_relaxed);
  std::atomic_ref<int32_t>(header.FramePitch).store(form.pitch, std::memory_order_relaxed);
  std::atomic_ref<int32_t>(header.FrameBytesPerPixel)
      .store(form.bytesPerPixel, std::memory_order_relaxed);
  std::atomic_ref<uint32_t>(header.WriterForeground)
      .store(foreground ? 1u : 0u, std::memory_order_relaxed);
  std::atomic_ref<uint32_t>(header.WriterTick).store(now, std::memory_order_relaxed);
  std::atomic_ref<uint32_t>(header.FrameCounter).store(ticket + 1u, std::memory_order_release);
}

// Gives the pixels back without publishing a frame (the copy failed half way): the frame
// counts as written, with a form of zeros, so readers keep what they had.
inline void AbandonFrameWrite(GamePixelHeader& header, uint32_t ticket, uint32_t now) {
  EndFrameWrite(header, ticket, FrameForm{}, false, now);
}

// --- Reader -------------------------------------------------------------------------------

enum class FrameRead {
  Copied,     // a new whole frame is in the copy
  Unchanged,  // the frame in the copy is still the newest
  Busy,       // a writer kept writing; the copy is as it was
  Invalid,    // no frame, or a form that does not fit the pixels; the copy is as it was
};

// The last frame copied out of the pixels, rows packed (pitch = width x bytes per pixel).
struct FrameCopy {
  std::vector<uint8_t> pixels;
  FrameForm form;
  uint32_t counter = 0;  // the sequence number the copy was taken at; 0 for none
};

// Copies the newest whole frame out of `pixels` (pixelBytes readable) into *copy.
inline FrameRead ReadFrame(const GamePixelHeader& header, const uint8_t* pixels,
                           uint64_t pixelBytes, FrameCopy* copy, int attempts = 4) {
  auto& h = const_cast<GamePixelHeader&>(header);  // atomic_ref wants a non-const object
  std::atomic_ref<uint32_t> counter(h.FrameCounter);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const uint32_t before = counter.load(std::memory_order_acquire);
    if (before & 1u) continue;
    if (before == 0) return FrameRead::Invalid;
    if (before == copy->counter && !copy->pixels.empty()) return FrameRead::Unchanged;
    FrameForm form;
    form.width = std::atomic_ref<int32_t>(h.FrameWidth).load(std::memory_order_relaxed);
    form.height = std::atomic_ref<int32_t>(h.FrameHeight).load(std::memory_order_relaxed);
    form.pitch = std::atomic_ref<int32_t>(h.FramePitch).load(std::memory_order_relaxed);
    form.bytesPerPixel =
        std::atomic_ref<int32_t>(h.FrameBytesPerPixel).load(std::memory_order_relaxed);
    if (!FrameFormFits(form, pixelBytes)) {
      if (counter.load(std::memory_order_acquire) == before) return FrameRead::Invalid;
      continue;
    }
    const size_t rowBytes = size_t(form.width) * size_t(form.bytesPerPixel);
    std::vector<uint8_t> next(rowBytes * size_t(form.height));
    for (int32_t y = 0; y < form.height; ++y) {
      std::memcpy(next.data() + rowBytes * size_t(y), pixels + size_t(form.pitch) * size_t(y),
                  rowBytes);
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    if (counter.load(std::memory_order_relaxed) != before) continue;
    copy->pixels.swap(next);
    form.pitch = int32_t(rowBytes);
    copy->form = form;
    copy->counter = before;
    return FrameRead::Copied;
  }
  return FrameRead::Busy;
}

// True while the last frame's writer wrote within kFrameFreshMs of `now`.
inline bool FrameIsFresh(const GamePixelHeader& header, uint32_t now) {
  auto& h = const_cast<GamePixelHeader&>(header);
  const uint32_t tick = std::atomic_ref<uint32_t>(h.WriterTick).load(std::memory_order_relaxed);
  return std::atomic_ref<uint32_t>(h.FrameCounter).load(std::memory_order_relaxed) != 0 &&
         now - tick <= kFrameFreshMs;
}

}  // namespace zelt
