#include <windows.h>

#include "scoped_handle.h"
#include "zelt.h"

namespace {

ZeltState* MapState() {
  static ZeltState processOwn{};  // used only when the shared mapping cannot be had
  vexlo::win::UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr,
                                                      PAGE_READWRITE, 0, sizeof(ZeltState),
                                                      kZeltStateMappingName));
  if (!mapping) return &processOwn;
  void* view = MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ZeltState));
  if (!view) return &processOwn;
  // Mapping and view are kept for the life of the process.
  mapping.Take();
  return static_cast<ZeltState*>(view);
}

ZeltState& State() {
  static ZeltState* state = MapState();
  return *state;
}

}  // namespace

CShared& sg_Shared = State().Shared;
CProcStats& sg_ProcStats = State().ProcStats;

