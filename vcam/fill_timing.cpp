#include "fill_timing.h"

#include "scoped_handle.h"

namespace vcam {

namespace {

FillTimingRing* OpenRing() {
  wchar_t name[260] = {};
  const DWORD length = GetEnvironmentVariableW(kFillTimingVariable, name, 260);
  if (length == 0 || length >= 260) return nullptr;
  vexlo::win::UniqueHandle mapping(CreateFileMappingW(
      INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FillTimingRing), name));
  if (!mapping) return nullptr;
  auto* ring = static_cast<FillTimingRing*>(
      MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(FillTimingRing)));
  if (!ring) return nullptr;
  // Kept open until the process ends, like the product's other mappings.
  static_cast<void>(mapping.Take());
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  ring->Capacity = kFillTimingCapacity;
  ring->Frequency = frequency.QuadPart;
  ring->Magic = kFillTimingMagic;
  return ring;
}

}  // namespace

FillTimingRing* FillTimingRingFromEnvironment() {
  static FillTimingRing* const ring = OpenRing();
  return ring;
}

int64_t RecordFillTicks(FillTimingRing& ring, int64_t fillTicks, int64_t composeTicks) {
  const LONG64 frame = InterlockedIncrement64(&ring.Count) - 1;
  const uint64_t at = static_cast<uint64_t>(frame) % kFillTimingCapacity;
  ring.ComposeTicks[at] = composeTicks;
  ring.Ticks[at] = fillTicks;
  return frame;
}

ThreadCpuSample ReadThreadCpu(int64_t at) {
  FILETIME created{}, ended{}, kernel{}, user{};
  ThreadCpuSample sample{at, 0};
  if (GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) {
    const auto value = [](const FILETIME& t) {
      return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) |
                                  t.dwLowDateTime);
    };
    sample.Cpu100ns = value(kernel) + value(user);
  }
  return sample;
}

void StartThreadCpu(FillTimingRing& ring) {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  ring.FirstCpu = ReadThreadCpu(now.QuadPart);
  ring.LatestCpu = ring.FirstCpu;
}

void RecordThreadCpu(FillTimingRing& ring, int64_t frame, int64_t at) {
  if (frame % kCpuSampleFrames == kCpuSampleFrames - 1) ring.LatestCpu = ReadThreadCpu(at);
}

}  // namespace vcam
