#include "command_worker.h"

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

void CommandWorker::Run() {
  // What the first step made for the command being handled; used by the second.
  PreparedCommand prepared;
  bool profileRead = false;
  const vexlo::CommandReceiver::Prepare prepare = [this, &prepared,
                                                   &profileRead](const ModifyLayerInfo& command) {
    prepared = PreparedCommand();
    // The id an add will get (unless a start-up load comes between: the maker only keeps
    // it in its copy of the record; the layer takes the id current when it is put in).
    std::optional<int32_t> nextId;
    {
      const std::lock_guard<LockRef> scene(m_sceneLock);
      nextId = m_scene->NextId();
    }
    // Decoding and scaling a picture (bounded), or reading a profile, without holding up
    // frames or the channel.
    prepared = m_scene->Prepare(command, nextId);
    profileRead = prepared.profileRead;
  };
  const vexlo::CommandReceiver::Commit commit =
      [this, &prepared, &profileRead](const ModifyLayerInfo& command,
                                      AddState state) -> vexlo::CommandResult {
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
  };
  const auto handle = [&] { return m_receiver->HandlePending(prepare, commit); };
  while (WaitForSingleObject(m_stop.Get(), 0) == WAIT_TIMEOUT) {
    if (!m_receiver->IsRegistered()) {
      // WaitAndHandle registers first; when that fails, wait a while (or for the stop).
      if (!m_receiver->WaitAndHandle(0, prepare, commit) && !m_receiver->IsRegistered())
        WaitForSingleObject(m_stop.Get(), kRegisterRetryMs);
      continue;
    }
    const HANDLE waits[] = {m_stop.Get(), m_receiver->WakeEvent()};
    const DWORD woken = WaitForMultipleObjects(waits[1] ? 2 : 1, waits, FALSE, kWaitSliceMs);
    if (woken == WAIT_OBJECT_0) break;
    // Woken, or the slice ran out: either way look at the block (re-registering when the
    // slot was taken away).
    handle();
  }
}

}  // namespace vcam
