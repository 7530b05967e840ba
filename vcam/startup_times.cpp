#include "startup_times.h"

#include <cstring>

namespace vcam {

void PublishStartupTimes(const StartupTimes& times) {
  wchar_t name[256] = {};
  const DWORD length = GetEnvironmentVariableW(kStartupTimingVariable, name, 256);
  if (length == 0 || length >= 256) return;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(StartupTimes), name);
  if (!mapping) return;
  if (void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(StartupTimes))) {
    std::memcpy(view, &times, sizeof times);
    UnmapViewOfFile(view);
  }
  // The reader holds the mapping open; a name nobody reads goes with this handle.
  CloseHandle(mapping);
}

}  // namespace vcam
