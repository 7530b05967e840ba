#include "workers.h"

#include <atomic>
#include <vector>

#include "command_channel.h"
#include "held_elsewhere.h"
#include "named_objects.h"
#include "profile_io.h"
#include "profile_paths.h"
#include "zelt.h"

namespace vexlo {

namespace {

std::atomic<HANDLE> g_fmeLoad{nullptr};

HANDLE OpenFmeLoad() {
  return OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, names::kFmeLoadMutex);
}

// Waits for the filter-monitor event; while other processes hold the camera, also for the
// end of each of them, so a holder that dies without unloading the filter is noticed.
// False when the wait failed.
bool WaitForHolderChange(HANDLE monitorEvent, const std::vector<HANDLE>& holders) {
  std::vector<HANDLE> handles{monitorEvent};
  // WaitForMultipleObjects takes at most 64 handles; the rest are seen at the next pass.
  for (HANDLE holder : holders)
    if (handles.size() < MAXIMUM_WAIT_OBJECTS) handles.push_back(holder);
  const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                              FALSE, INFINITE);
  if (result == WAIT_OBJECT_0) ResetEvent(monitorEvent);
  return result < WAIT_OBJECT_0 + handles.size();
}

void KeepAliveLoop(const KeepAliveWorkerContext& context) {
  for (;;) {
    std::vector<HANDLE> holders;
    const bool heldElsewhere = CameraHeldElsewhere(&holders);
    {
      std::lock_guard<std::mutex> lock(context.graph->lock);
      if (heldElsewhere)
        TearDownKeepAliveGraph(*context.graph);
      else if (!context.graph->Exists())
        BuildKeepAliveGraph(*context.graph);
    }
    const bool waited = WaitForHolderChange(context.filterMonitorEvent, holders);
    for (HANDLE holder : holders) CloseHandle(holder);
    if (!waited) return;
  }
}

void EncoderLoadLoop(const EncoderLoadWorkerContext& context) {
  for (;;) {
    if (WaitForSingleObject(context.streamMonitorEvent, INFINITE) != WAIT_OBJECT_0) return;
    ResetEvent(context.streamMonitorEvent);
    if (g_fmeLoad.load() == nullptr) {
      HANDLE opened = OpenFmeLoad();
      HANDLE expected = nullptr;
      if (opened && !g_fmeLoad.compare_exchange_strong(expected, opened)) CloseHandle(opened);
    }
    if (sg_Shared.FilterHeldByStudio == 0) continue;
    // The scene belongs to the user-interface thread: take a copy there first, then write
    // the copy under "FME LOAD" (so the two never wait on each other).
    std::optional<SceneCopy> scene = context.copyScene ? context.copyScene() : std::nullopt;
    if (scene) HandOverScene(*scene, context.programDirectory, g_fmeLoad.load());
  }
}

}  // namespace

bool HandOverScene(const SceneCopy& scene, const std::wstring& programDirectory, HANDLE fmeLoad) {
  const std::wstring path = TemporaryProfilePath(programDirectory);
  const bool locked = fmeLoad != nullptr && LockMutex(fmeLoad, INFINITE);
  bool handed = WriteProfileFile(path, scene.layers, scene.cameraName, scene.cameraBlock);
  LoadProfileArgs args{};
  if (!MakeLoadProfileArgs(path, args)) handed = false;
  else if (CommandSender().Send(LayerCommand::LoadProfile, args) != SendStatus::Sent) handed = false;
  if (locked) ReleaseMutex(fmeLoad);
  return handed;
}

HANDLE FmeLoadMutex() { return g_fmeLoad.load(); }

HANDLE OpenFmeLoadMutex() {
  if (HANDLE existing = g_fmeLoad.load()) return existing;
  HANDLE opened = OpenFmeLoad();
  HANDLE expected = nullptr;
  if (opened && !g_fmeLoad.compare_exchange_strong(expected, opened)) {
    CloseHandle(opened);
    return expected;
  }
  return opened;
}

DWORD WINAPI KeepAliveWorker(LPVOID context) {
  try {
    KeepAliveLoop(*static_cast<const KeepAliveWorkerContext*>(context));
  } catch (...) {
  }
  return 0;
}

DWORD WINAPI EncoderLoadWorker(LPVOID context) {
  try {
    EncoderLoadLoop(*static_cast<const EncoderLoadWorkerContext*>(context));
  } catch (...) {
  }
  return 0;
}

}  // namespace vexlo
