#include "workers.h"

#include <mutex>
#include <utility>
#include <vector>

#include "command_channel.h"
#include "held_elsewhere.h"
#include "named_objects.h"
#include "profile_io.h"
#include "profile_paths.h"
#include "zelt.h"

namespace vexlo {

namespace {

// "FME LOAD" of this process: opened by whichever of the encoder-load worker and the main
// window gets there first, kept until the process ends.
std::mutex g_fmeLoadOpening;
win::NamedMutex g_fmeLoad;

// Waits for the filter-monitor event; while other processes hold the camera, also for the
// end of each of them, so a holder that dies without unloading the filter is noticed.
// False when the wait failed.
bool WaitForHolderChange(HANDLE monitorEvent, const std::vector<win::UniqueHandle>& holders) {
  std::vector<HANDLE> handles{monitorEvent};
  // WaitForMultipleObjects takes at most 64 handles; the rest are seen at the next pass.
  for (const win::UniqueHandle& holder : holders)
    if (handles.size() < MAXIMUM_WAIT_OBJECTS) handles.push_back(holder.Get());
  const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                              FALSE, INFINITE);
  if (result == WAIT_OBJECT_0) ResetEvent(monitorEvent);
  return result < WAIT_OBJECT_0 + handles.size();
}

void KeepAliveLoop(const KeepAliveWorkerContext& context) {
  for (;;) {
    std::vector<win::UniqueHandle> holders;
    const bool heldElsewhere = CameraHeldElsewhere(&holders);
    {
      std::lock_guard<std::mutex> lock(context.graph->lock);
      if (heldElsewhere)
        TearDownKeepAliveGraph(*context.graph);
      else if (!context.graph->Exists())
        BuildKeepAliveGraph(*context.graph);
    }
    if (!WaitForHolderChange(context.filterMonitorEvent, holders)) return;
  }
}

void EncoderLoadLoop(const EncoderLoadWorkerContext& context) {
  for (;;) {
    if (WaitForSingleObject(context.streamMonitorEvent, INFINITE) != WAIT_OBJECT_0) return;
    ResetEvent(context.streamMonitorEvent);
    const win::MutexRef fmeLoad = FmeLoadMutex();
    if (sg_Shared.FilterHeldByStudio == 0) continue;
    try {
      // The scene belongs to the user-interface thread: take a copy there first, then write
      // the copy under "FME LOAD" (so the two never wait on each other).
      std::optional<SceneCopy> scene = context.copyScene ? context.copyScene() : std::nullopt;
      bool failedLoad = false;
      if (scene) HandOverScene(*scene, context.programDirectory, fmeLoad, WriteSceneCopy, &failedLoad);
      if (failedLoad && context.reportNotLoaded) context.reportNotLoaded();
    } catch (...) {
      // Out of memory: this hand-over is lost, "FME LOAD" is free again and the worker
      // waits for the next one.
    }
  }
}

}  // namespace

bool WriteSceneCopy(const std::wstring& path, const SceneCopy& scene) {
  return WriteProfileFile(path, scene.layers, scene.cameraName, scene.cameraBlock);
}

SendStatus SendLoadProfile(CommandSender& sender, const std::wstring& path,
                           std::unique_lock<win::MutexRef>* held) {
  LoadProfileArgs args{};
  if (!MakeLoadProfileArgs(path, args)) return SendStatus::InvalidCommand;
  uint32_t sequence = 0;
  const SendStatus sent = sender.Send(LayerCommand::LoadProfile, args, &sequence);
  // The cameras wait for "FME LOAD" before they read: let go before waiting for them.
  if (held && held->owns_lock()) held->unlock();
  if (sent != SendStatus::Sent) return sent;
  return sender.WaitForOutcome(sequence, kLoadProfileOutcomeTimeoutMs);
}

bool HandOverScene(const SceneCopy& scene, const std::wstring& programDirectory,
                   win::MutexRef fmeLoad, const SceneWriter& write, bool* failedLoad) {
  const std::wstring path = TemporaryProfilePath(programDirectory);
  // Held from before the file is written until after LoadProfile is sent, on every way out.
  // Without "FME LOAD" (no camera has made it yet) there is nothing to hold.
  std::unique_lock<win::MutexRef> held(fmeLoad);
  const bool written = write(path, scene);
  CommandSender sender;
  const SendStatus status = SendLoadProfile(sender, path, &held);
  if (failedLoad) *failedLoad = status == SendStatus::Failed;
  return written && status == SendStatus::Sent;
}

win::MutexRef FmeLoadMutex() {
  const std::lock_guard<std::mutex> opening(g_fmeLoadOpening);
  if (!g_fmeLoad) g_fmeLoad = win::NamedMutex::Open(names::kFmeLoadMutex);
  return g_fmeLoad.Ref();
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
