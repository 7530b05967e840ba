#pragma once
// The studio's two background workers. Both run for the life of the process, use COM in the
// process's multithreaded apartment (never initialising it themselves) and end only when a
// wait fails.

#include <windows.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "command_channel.h"

#include "keepalive_graph.h"
#include "layer_records.h"
#include "named_mutex.h"
#include "scene_records.h"

namespace vexlo {

// Keep-alive worker: runs the keep-alive graph while no other process holds the virtual
// camera and tears it down while one does.
struct KeepAliveWorkerContext {
  KeepAliveGraph* graph = nullptr;
  HANDLE filterMonitorEvent = nullptr;  // "zelt_vcs_shared_vcsmonitorevent"
};
DWORD WINAPI KeepAliveWorker(LPVOID context);

// The scene as it stood at one moment, for the temporary profile.
struct SceneCopy {
  SceneList layers;
  std::wstring cameraName;
  CameraLayerInfo cameraBlock{};
};

// Encoder-load worker: hands the encoder's filter the studio's current scene through the
// temporary profile.
struct EncoderLoadWorkerContext {
  HANDLE streamMonitorEvent = nullptr;  // "zelt_vcs_shared_streammonitorevent"
  std::wstring programDirectory;
  // Copies the scene on the thread that owns it; nothing when that is not possible now.
  std::function<std::optional<SceneCopy>()> copyScene;
  // Tells the user that a camera could not load the handed-over scene (called on the
  // worker's thread).
  std::function<void()> reportNotLoaded;
};
DWORD WINAPI EncoderLoadWorker(LPVOID context);

// Writes a scene copy to a profile file; true when the file was written whole.
using SceneWriter = std::function<bool(const std::wstring& path, const SceneCopy& scene)>;
bool WriteSceneCopy(const std::wstring& path, const SceneCopy& scene);

// Sends LoadProfile for PATH and waits (at most kLoadProfileOutcomeTimeoutMs) until every
// camera has handled it. HELD, the caller's hold of "FME LOAD" when it has one, is released
// as soon as the command is sent: each camera takes the mutex before it reads the file.
// Sent when the cameras loaded it (or none runs), Failed when one could not (say, another
// process kept "FME LOAD"), another status when it could not be sent or was not handled.
SendStatus SendLoadProfile(CommandSender& sender, const std::wstring& path,
                           std::unique_lock<win::MutexRef>* held = nullptr);

// One hand-over: under "FME LOAD" (when it could be opened) writes SCENE to the temporary
// profile in PROGRAMDIRECTORY with WRITE and sends LoadProfile with its path. True when the
// file was written and every camera loaded it; FAILEDLOAD (when given) is set when a camera
// reported that it could not. Whatever WRITE or the sending throws goes to the caller, with
// "FME LOAD" released.
bool HandOverScene(const SceneCopy& scene, const std::wstring& programDirectory,
                   win::MutexRef fmeLoad, const SceneWriter& write = WriteSceneCopy,
                   bool* failedLoad = nullptr);

// "FME LOAD" as this process shares it between the encoder-load worker and the main window:
// opened at the first call that finds it, then kept. Empty while it cannot be opened.
win::MutexRef FmeLoadMutex();

}  // namespace vexlo
