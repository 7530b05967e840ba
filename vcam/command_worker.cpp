#include "command_worker.h"

#include <new>

#include "command_channel.h"
#include "scene.h"

namespace vcam {

namespace {

// A receiver whose slot was taken away (its block damaged or cleared) re-registers at its
// next handling; a bounded wait makes sure that happens even when no command comes.
constexpr DWORD kWaitSliceMs = 500;
// No slot could be had (channel not open, every slot taken): try again later.
constexpr DWORD kRegisterRetryMs = 500;

struct Worker {
  Scene* scene;
  HANDLE sceneLock;
  vexlo::CommandReceiver* receiver;
};

DWORD WINAPI WorkerThread(void* parameter) {
  Worker* worker = static_cast<Worker*>(parameter);
  const vexlo::CommandReceiver::Handler handler =
      [worker](const ModifyLayerInfo& command) -> std::optional<int32_t> {
    HeldMutex lock(worker->sceneLock);
    return worker->scene->Apply(command);
  };
  for (;;) {
    worker->receiver->WaitAndHandle(kWaitSliceMs, handler);
    if (!worker->receiver->IsRegistered()) Sleep(kRegisterRetryMs);
  }
}

}  // namespace

bool StartCommandWorker(Scene& scene, HANDLE sceneLock) {
  // Both live until the process ends: the thread is never stopped.
  auto* receiver = new (std::nothrow) vexlo::CommandReceiver();
  if (!receiver) return false;
  auto* worker = new (std::nothrow) Worker{&scene, sceneLock, receiver};
  HANDLE thread = worker ? CreateThread(nullptr, 0, WorkerThread, worker, 0, nullptr) : nullptr;
  if (!thread) {
    // A registered receiver that never acknowledges would hold up every sender.
    delete worker;
    delete receiver;
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace vcam
