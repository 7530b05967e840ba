#pragma once
// The command worker of one process: a thread that receives the studio's scene commands
// through the command channel (shared/command_channel.h) and applies each of them to the
// process's scene while it holds SceneLock. The composer starts one per process and keeps it
// until the process ends; Stop ends it in order (the thread is joined, then the receiver
// leaves its slot so that it holds up no sender).

#include <windows.h>

#include <memory>

#include "drawing_lock.h"
#include "scoped_handle.h"

namespace vexlo {
class CommandReceiver;
}

namespace vcam {

class Scene;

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
  static DWORD WINAPI ThreadMain(void* self);
  void Run();

  Scene* m_scene = nullptr;
  LockRef m_sceneLock;
  std::unique_ptr<vexlo::CommandReceiver> m_receiver;
  vexlo::win::UniqueHandle m_stop;    // manual reset
  vexlo::win::UniqueHandle m_thread;
};

}  // namespace vcam
