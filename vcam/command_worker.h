#pragma once
// The command worker of one process: a thread that receives the studio's scene commands
// through the command channel (shared/command_channel.h) and applies each of them to the
// process's scene while it holds SceneLock. The composer starts one per process and keeps it
// until the process ends; Stop ends it in order (the thread is joined, then the receiver
// leaves its slot so that it holds up no sender).

#include <windows.h>

#include <memory>
#include <optional>

#include "command_channel.h"
#include "drawing_lock.h"
#include "filter_scene.h"
#include "scoped_handle.h"

namespace vcam {

class CommandWorker {
 public:
  CommandWorker();
  ~CommandWorker();  // stops a running worker
  CommandWorker(const CommandWorker&) = delete;
  CommandWorker& operator=(const CommandWorker&) = delete;

  // Registers this process's receiver (before it returns, so that a command sent right after
  // the start-up reaches the scene) and starts the thread. SCENE and the lock behind
  // SCENELOCK (empty: commands are applied without it) must outlive the worker. False when
  // it runs already or the thread could not be started (the receiver is then unregistered
  // again).
  bool Start(Scene& scene, LockRef sceneLock);
  // Sets the stop event and waits for the thread to end: a command being handled is finished
  // first. Nothing when the worker does not run.
  void Stop();
  bool Running() const { return static_cast<bool>(m_thread); }

 private:
  using Taken = vexlo::CommandReceiver::Taken;
  // An add whose sender reads its answer apart, open while its picture is made.
  struct OpenAdd {
    Taken taken;
    PreparedCommand prepared;
  };

  static DWORD WINAPI ThreadMain(void* self);
  void Run();
  // Takes up the command in the block and handles it, or opens it (OPEN) when it is an add
  // answered apart whose picture is being made; PICTUREDONE is set once that picture is.
  void HandleNext(std::optional<OpenAdd>& open, HANDLE pictureDone);
  // Waits for a pending picture (to its deadline), then carries the command out.
  void Complete(const Taken& taken, PreparedCommand& prepared, bool preparedOk);
  // The second step, under SceneLock and the block lock.
  vexlo::CommandResult Commit(const ModifyLayerInfo& command, PreparedCommand& prepared,
                              AddState state);

  Scene* m_scene = nullptr;
  LockRef m_sceneLock;
  std::unique_ptr<vexlo::CommandReceiver> m_receiver;
  vexlo::win::UniqueHandle m_stop;    // manual reset
  vexlo::win::UniqueHandle m_thread;
};

}  // namespace vcam
