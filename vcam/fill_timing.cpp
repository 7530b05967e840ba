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

void RecordFillTicks(FillTimingRing& ring, int64_t fillTicks, int64_t composeTicks) {
  const LONG64 frame = InterlockedIncrement64(&ring.Count) - 1;
  const uint64_t at = static_cast<uint64_t>(frame) % kFillTimingCapacity;
  ring.ComposeTicks[at] = composeTicks;
  ring.Ticks[at] = fillTicks;
}

}  // namespace vcam
