#include "command_worker.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <new>
#include <string>

#include "command_channel.h"
#include "filter_scene.h"

namespace vcam {

namespace {

// A receiver whose slot was taken away (its block damaged or cleared) re-registers at its
// next handling; a bounded wait makes sure that happens even when no command comes.
constexpr DWORD kWaitSliceMs = 500;
// No slot could be had (channel not open, every slot taken): try again later.
constexpr DWORD kRegisterRetryMs = 500;

}  // namespace

CommandWorker::CommandWorker() = default;

CommandWorker::~CommandWorker() { Stop(); }

bool CommandWorker::Start(Scene& scene, LockRef sceneLock) {
  if (Running()) return false;
  m_scene = &scene;
  m_sceneLock = sceneLock;
  m_stop.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  m_receiver.reset(new (std::nothrow) vexlo::CommandReceiver());
  if (m_stop && m_receiver)
    m_thread.Reset(CreateThread(nullptr, 0, &CommandWorker::ThreadMain, this, 0, nullptr));
  if (!m_thread) {
    // A registered receiver that never acknowledges would hold up every sender.
    m_receiver.reset();
    return false;
  }
  return true;
}

void CommandWorker::Stop() {
  if (!m_thread) return;
  SetEvent(m_stop.Get());
  WaitForSingleObject(m_thread.Get(), INFINITE);
  m_thread.Reset();
  m_receiver.reset();  // leaves its slot
}

DWORD WINAPI CommandWorker::ThreadMain(void* self) {
  static_cast<CommandWorker*>(self)->Run();
  return 0;
}

vexlo::CommandResult CommandWorker::Commit(const ModifyLayerInfo& command,
                                          PreparedCommand& prepared, AddState state) {
  const bool profileRead = prepared.profileRead;
  std::optional<int32_t> id;
  try {
    const std::lock_guard<LockRef> scene(m_sceneLock);
    id = m_scene->Apply(command, std::move(prepared), state);
  } catch (...) {
    // Out of memory in a layer's making, or a failed wait: the command is lost, the
    // worker goes on with the next one, the sender learns it and the debug output says
    // which was lost.
    const std::wstring line = L"zelt_vcs: command " +
                              std::to_wstring(static_cast<int32_t>(command.Command)) +
                              L" failed and was dropped\n";
    OutputDebugStringW(line.c_str());
    return vexlo::CommandResult::Failure();
  }
  if (vexlo::IsAddCommand(command.Command) && !id) return vexlo::CommandResult::Failure();
  if (command.Command == LayerCommand::LoadProfile && !profileRead)
    return vexlo::CommandResult::Failure();
  return vexlo::CommandResult(id);
}

void CommandWorker::Complete(const Taken& taken, PreparedCommand& prepared, bool preparedOk) {
  Scene::AwaitContent(prepared);
  m_receiver->Complete(taken, preparedOk,
                       [this, &prepared](const ModifyLayerInfo& command, AddState state) {
                         return Commit(command, prepared, state);
                       });
}

void CommandWorker::HandleNext(std::optional<OpenAdd>& open, HANDLE pictureDone) {
  Taken taken;
  if (!m_receiver->TakeUp(taken, true)) return;
  PreparedCommand prepared;
  bool preparedOk = true;
  try {
    // The id an add will get (unless a start-up load comes between: the maker only keeps
    // it in its copy of the record; the layer takes the id current when it is put in).
    std::optional<int32_t> nextId;
    {
      const std::lock_guard<LockRef> scene(m_sceneLock);
      nextId = m_scene->NextId();
    }
    // Checking the record and starting a picture's making (or reading a profile), without
    // holding up frames or the channel.
    prepared = m_scene->BeginPrepare(taken.command, nextId);
  } catch (...) {
    preparedOk = false;  // nothing may stop the worker, nor cross the module
  }
  if (preparedOk && taken.open && prepared.pending) {
    // Its sender reads the answer apart: the commands that follow are handled while the
    // picture is made.
    ResetEvent(pictureDone);
    prepared.pending->SignalWhenDone(pictureDone);
    open.emplace(OpenAdd{taken, std::move(prepared)});
    return;
  }
  Complete(taken, prepared, preparedOk);
}

void CommandWorker::Run() {
  const vexlo::win::UniqueHandle pictureDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::optional<OpenAdd> open;
  while (WaitForSingleObject(m_stop.Get(), 0) == WAIT_TIMEOUT) {
    if (!m_receiver->EnsureRegistered()) {
      WaitForSingleObject(m_stop.Get(), kRegisterRetryMs);  // no slot yet: a while, or the stop
      continue;
    }
    HANDLE waits[3] = {m_stop.Get(), m_receiver->WakeEvent(), pictureDone.Get()};
    DWORD count = waits[1] ? 2 : 1;
    DWORD timeoutMs = kWaitSliceMs;
    if (open && pictureDone) {
      waits[count++] = pictureDone.Get();
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          open->prepared.pendingDeadline - LayerPreparer::Clock::now());
      timeoutMs = static_cast<DWORD>(std::clamp<long long>(left.count(), 0, kWaitSliceMs));
    }
    if (WaitForMultipleObjects(count, waits, FALSE, timeoutMs) == WAIT_OBJECT_0) break;
    // Woken, or the slice ran out: an open add whose picture is made (or late) is carried
    // out first, then the block is looked at (re-registering when the slot was taken away).
    if (open && (WaitForSingleObject(pictureDone.Get(), 0) == WAIT_OBJECT_0 ||
                 LayerPreparer::Clock::now() >= open->prepared.pendingDeadline)) {
      Complete(open->taken, open->prepared, true);
      open.reset();
    }
    HandleNext(open, pictureDone.Get());
  }
  if (open) {
    // Stopping: the add is carried out only when its picture is there already.
    open->prepared.pendingDeadline = LayerPreparer::Clock::now();
    Complete(open->taken, open->prepared, true);
  }
}

}  // namespace vcam
