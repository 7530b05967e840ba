#pragma once
// Per-frame cost of FillBuffer, readable from outside the process for benchmarks.
//
// When the environment variable VEXLO_VCAM_TIMING names a file mapping, the first output pin
// of the process opens that mapping (or creates it) and every FillBuffer then records its
// duration in performance-counter ticks into the ring below, and beside it the part spent in
// the composer's ComposeInto (composing the frame and copying it into the sample and the
// preview; the rest of FillBuffer is reading the format and the sample's memory). A reader maps the same name, checks Magic, and takes
// the entries of the last min(Count, Capacity) frames: frame i (from 0) lies at
// Ticks[i % Capacity] and ComposeTicks[i % Capacity]. When its streaming loop starts, and then
// every kCpuSampleFrames frames, the pin also notes its streaming thread's processor time
// (kernel and user, in 100 ns units) with the performance counter, so that a reader can tell
// the thread's share of one core over the run. Without the variable nothing is opened and FillBuffer pays one
// branch.

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace vcam {

inline constexpr wchar_t kFillTimingVariable[] = L"VEXLO_VCAM_TIMING";
inline constexpr uint32_t kFillTimingMagic = 0x52544656;  // "VFTR"
inline constexpr uint32_t kFillTimingCapacity = 4096;
// Reading the thread's times is a system call: once a second at 25 frames per second.
inline constexpr uint32_t kCpuSampleFrames = 25;

// The streaming thread's processor time at one moment.
struct ThreadCpuSample {
  int64_t Counter;   // performance counter
  int64_t Cpu100ns;  // kernel + user time of the thread
};

struct FillTimingRing {
  uint32_t Magic;
  uint32_t Capacity;           // entries in Ticks
  int64_t Frequency;           // performance-counter ticks per second
  volatile LONG64 Count;       // frames recorded so far
  int64_t Ticks[kFillTimingCapacity];         // whole FillBuffer
  int64_t ComposeTicks[kFillTimingCapacity];  // its ComposeInto call
  ThreadCpuSample FirstCpu;   // when the streaming loop started
  ThreadCpuSample LatestCpu;  // at the latest sampled frame
};
static_assert(offsetof(FillTimingRing, Frequency) == 8);
static_assert(offsetof(FillTimingRing, Count) == 16);
static_assert(offsetof(FillTimingRing, Ticks) == 24);
static_assert(offsetof(FillTimingRing, ComposeTicks) == 24 + 8 * kFillTimingCapacity);
static_assert(offsetof(FillTimingRing, FirstCpu) == 24 + 16 * kFillTimingCapacity);
static_assert(sizeof(ThreadCpuSample) == 16);

// The ring named by VEXLO_VCAM_TIMING, opened once per process; null without the variable
// or when the mapping cannot be made.
FillTimingRing* FillTimingRingFromEnvironment();
// Adds one frame's durations: the whole FillBuffer and its ComposeInto part. Returns the
// frame's number (from 0).
int64_t RecordFillTicks(FillTimingRing& ring, int64_t fillTicks, int64_t composeTicks);
// The calling thread's processor time now, with the counter reading AT.
ThreadCpuSample ReadThreadCpu(int64_t at);
// On the streaming thread as its loop starts: FirstCpu and LatestCpu = now.
void StartThreadCpu(FillTimingRing& ring);
// Notes the streaming thread's time every kCpuSampleFrames frames; FRAME is the number
// RecordFillTicks gave the frame and AT its counter reading.
void RecordThreadCpu(FillTimingRing& ring, int64_t frame, int64_t at);

}  // namespace vcam
