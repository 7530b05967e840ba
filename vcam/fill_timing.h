#pragma once
// Per-frame cost of FillBuffer, readable from outside the process for benchmarks.
//
// When the environment variable VEXLO_VCAM_TIMING names a file mapping, the first output pin
// of the process opens that mapping (or creates it) and every FillBuffer then records its
// duration in performance-counter ticks into the ring below, and beside it the part spent in
// the composer's ComposeInto (composing the frame and copying it into the sample and the
// preview; the rest of FillBuffer is reading the format and the sample's memory). A reader maps the same name, checks Magic, and takes
// the entries of the last min(Count, Capacity) frames: frame i (from 0) lies at
// Ticks[i % Capacity] and ComposeTicks[i % Capacity]. Without the variable nothing is opened
// and FillBuffer pays one branch.

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace vcam {

inline constexpr wchar_t kFillTimingVariable[] = L"VEXLO_VCAM_TIMING";
inline constexpr uint32_t kFillTimingMagic = 0x52544656;  // "VFTR"
inline constexpr uint32_t kFillTimingCapacity = 4096;

struct FillTimingRing {
  uint32_t Magic;
  uint32_t Capacity;           // entries in Ticks
  int64_t Frequency;           // performance-counter ticks per second
  volatile LONG64 Count;       // frames recorded so far
  int64_t Ticks[kFillTimingCapacity];         // whole FillBuffer
  int64_t ComposeTicks[kFillTimingCapacity];  // its ComposeInto call
};
static_assert(offsetof(FillTimingRing, Frequency) == 8);
static_assert(offsetof(FillTimingRing, Count) == 16);
static_assert(offsetof(FillTimingRing, Ticks) == 24);
static_assert(offsetof(FillTimingRing, ComposeTicks) == 24 + 8 * kFillTimingCapacity);

// The ring named by VEXLO_VCAM_TIMING, opened once per process; null without the variable
// or when the mapping cannot be made.
FillTimingRing* FillTimingRingFromEnvironment();
// Adds one frame's durations: the whole FillBuffer and its ComposeInto part.
void RecordFillTicks(FillTimingRing& ring, int64_t fillTicks, int64_t composeTicks);

}  // namespace vcam
