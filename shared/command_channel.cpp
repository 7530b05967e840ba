#include "command_channel.h"

#include <chrono>
#include <mutex>

#include <cstring>
#include <exception>

namespace vexlo {
namespace {

// Waits are cut into slices so that a receiver whose process died is noticed quickly.
constexpr DWORD kWaitSliceMs = 50;
// The block lock guards only copies of a few hundred bytes.
constexpr std::chrono::milliseconds kBlockLockBound{2000};

bool IsProcessAlive(DWORD pid) {
  if (pid == GetCurrentProcessId()) return true;
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

DWORD RemainingMs(ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

DWORD NextSlice(ULONGLONG deadline) {
  const DWORD remaining = RemainingMs(deadline);
  return remaining < kWaitSliceMs ? remaining : kWaitSliceMs;
}

void SignalNamedEvent(const std::wstring& name) {
  const UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()));
  if (event) SetEvent(event.Get());
}

}  // namespace

bool IsAddCommand(LayerCommand code) {
  return code == LayerCommand::AddText || code == LayerCommand::AddImage ||
         code == LayerCommand::AddScreen || code == LayerCommand::AddCamera;
}

size_t ReplyOffset(LayerCommand code) {
  return code == LayerCommand::AddCamera ? kAddCameraReplyOffset : kAddReplyOffset;
}

size_t RecordSize(LayerCommand code) {
  switch (code) {
    case LayerCommand::AddText:
    case LayerCommand::UpdateText:
      return sizeof(TextLayerInfo);
    case LayerCommand::AddImage:
    case LayerCommand::UpdateImage:
      return sizeof(ImageLayerInfo);
    case LayerCommand::AddScreen:
    case LayerCommand::UpdateScreen:
      return sizeof(ScreenLayerInfo);
    case LayerCommand::AddCamera:
      return sizeof(CameraLayerInfo);
    case LayerCommand::LoadProfile:
      return sizeof(LoadProfileArgs);
    case LayerCommand::RemoveLayer:
    case LayerCommand::MoveLayer:
    case LayerCommand::ClearLayers:
    case LayerCommand::SetVisible:
    case LayerCommand::SelectLayer:
    case LayerCommand::ClearSelection:
      return sizeof(LayerCommandArgs);
  }
  return 0;
}

const char* ToString(SendStatus status) {
  switch (status) {
    case SendStatus::Sent: return "Sent";
    case SendStatus::NotOpen: return "NotOpen";
    case SendStatus::InvalidCommand: return "InvalidCommand";
    case SendStatus::Busy: return "Busy";
    case SendStatus::NoReceiver: return "NoReceiver";
    case SendStatus::NoAnswer: return "NoAnswer";
    case SendStatus::Refused: return "Refused";
    case SendStatus::Failed: return "Failed";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------

CommandChannel::CommandChannel()
    : block_(SharedMapping::OpenElseCreate(names::kModifyLayerInfo, kModifyLayerBlockSize)),
      blockLock_(NamedMutex::Create(names::kCommandBlockLock)),
      commandEvent_(CreateOrOpenEvent(names::kModifyLayerEvent)),
      setIdEvent_(CreateOrOpenEvent(names::kSetIdEvent)),
      doneEvent_(CreateEventW(nullptr, FALSE, FALSE, names::kCommandDoneEvent)) {}

bool CommandChannel::IsOpen() const {
  return block_ && blockLock_ && commandEvent_ && setIdEvent_ && doneEvent_;
}

void CommandChannel::DropDeadReceivers() {
  for (CommandReceiverSlot& slot : Block()->Channel.Receivers) {
    if (slot.ProcessId != 0 && !IsProcessAlive(slot.ProcessId)) slot = CommandReceiverSlot{};
  }
}

std::wstring CommandChannel::WakeEventName(int slot, uint32_t generation) {
  return std::wstring(names::kCommandWakeEventPrefix) + std::to_wstring(slot) + L"_" +
         std::to_wstring(generation);
}

// ---------------------------------------------------------------------------------------

CommandSender::CommandSender(DWORD timeoutMs)
    : timeoutMs_(timeoutMs), senderLock_(NamedMutex::Create(names::kCommandSenderLock)) {}

SendStatus CommandSender::Send(LayerCommand code, const void* record, size_t size,
                               uint32_t* sequence) {
  return SendLocked(code, record, size, nullptr, nullptr, sequence);
}

SendStatus CommandSender::SendAdd(LayerCommand code, void* record, size_t size, int32_t* newId) {
  if (!IsAddCommand(code)) return SendStatus::InvalidCommand;
  return SendLocked(code, record, size, record, newId, nullptr);
}

SendStatus CommandSender::SendLocked(LayerCommand code, const void* record, size_t size,
                                     void* reply, int32_t* newId, uint32_t* sentSequence) {
  if (!IsOpen() || !senderLock_) return SendStatus::NotOpen;
  if (RecordSize(code) == 0 || size != RecordSize(code) || !record) {
    return SendStatus::InvalidCommand;
  }
  const ULONGLONG deadline = GetTickCount64() + timeoutMs_;
  // One sender at a time, across threads and processes, for the whole exchange.
  std::unique_lock<NamedMutex> sending(senderLock_, std::chrono::milliseconds(timeoutMs_));
  if (!sending.owns_lock()) return SendStatus::Busy;

  CommandBlock* block = Block();
  uint32_t sequence;
  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    if (!lock.owns_lock()) return SendStatus::Busy;
    sequence = block->Channel.Sequence;
  }
  if (!WaitUntilTakenUp(sequence, deadline)) return SendStatus::Busy;
  // A wait that used its whole bound dropped a silent receiver and went on: the answer of
  // the others gets a bound of its own.
  const ULONGLONG replyDeadline =
      RemainingMs(deadline) == 0 ? GetTickCount64() + timeoutMs_ : deadline;

  std::vector<Target> targets;
  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    if (!lock.owns_lock()) return SendStatus::Busy;
    std::memset(block->Command.Record, 0, sizeof(block->Command.Record));
    std::memcpy(block->Command.Record, record, size);
    block->Command.Command = code;
    sequence = ++block->Channel.Sequence;
    if (IsAddCommand(code)) {
      std::memcpy(&block->Channel.SentReplyField,
                  reinterpret_cast<const uint8_t*>(&block->Command) + ReplyOffset(code),
                  sizeof(int32_t));
      ResetEvent(setIdEvent_.Get());
    }
    for (int i = 0; i < kMaxCommandReceivers; ++i) {
      const CommandReceiverSlot& slot = block->Channel.Receivers[i];
      if (slot.ProcessId != 0) targets.push_back({i, slot.Generation});
    }
  }
  SetEvent(commandEvent_.Get());
  for (const Target& target : targets) SignalNamedEvent(WakeEventName(target.slot, target.generation));
  if (sentSequence) *sentSequence = sequence;

  if (!IsAddCommand(code)) return SendStatus::Sent;
  if (targets.empty()) return SendStatus::NoReceiver;
  return WaitForReply(sequence, code, reply, size, newId, replyDeadline);
}

bool CommandSender::AllAcknowledged(uint32_t sequence) {
  DropDeadReceivers();
  for (const CommandReceiverSlot& slot : Block()->Channel.Receivers) {
    if (slot.ProcessId != 0 && SequenceAfter(sequence, slot.Acknowledged)) return false;
  }
  return true;
}

bool CommandSender::WaitUntilTakenUp(uint32_t sequence, ULONGLONG deadline) {
  for (;;) {
    bool pending = false;
    {
      std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
      if (!lock.owns_lock()) return false;
      pending = !AllAcknowledged(sequence);
    }
    if (!pending) return true;
    if (RemainingMs(deadline) == 0) return DropSilentReceivers(sequence);
    WaitForSingleObject(doneEvent_.Get(), NextSlice(deadline));
  }
}

bool CommandSender::DropSilentReceivers(uint32_t sequence) {
  std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
  if (!lock.owns_lock()) return false;
  bool pending = false;
  for (CommandReceiverSlot& slot : Block()->Channel.Receivers) {
    if (slot.ProcessId == 0 || !SequenceAfter(sequence, slot.Acknowledged)) continue;
    if (slot.TakenUp == sequence) {
      pending = true;  // still busy with it
      continue;
    }
    const std::wstring line = L"command channel: receiver in process " +
                              std::to_wstring(slot.ProcessId) +
                              L" never took up command " + std::to_wstring(sequence) +
                              L"; its slot is dropped\n";
    OutputDebugStringW(line.c_str());
    slot = CommandReceiverSlot{};
  }
  return !pending;
}

SendStatus CommandSender::WaitForReply(uint32_t sequence, LayerCommand code, void* record,
                                       size_t size, int32_t* newId, ULONGLONG deadline) {
  const HANDLE events[] = {setIdEvent_.Get(), doneEvent_.Get()};
  for (;;) {
    ResetEvent(setIdEvent_.Get());
    {
      std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
      if (!lock.owns_lock()) return SendStatus::NoAnswer;
      CommandBlock* block = Block();
      if (block->Channel.ReplySequence == sequence) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block->Command);
        int32_t id;
        std::memcpy(&id, bytes + ReplyOffset(code), sizeof(id));
        if (newId) *newId = id;
        if (record) std::memcpy(record, block->Command.Record, size);
        return SendStatus::Sent;
      }
      // Everyone has handled the command and nobody added the layer.
      if (AllAcknowledged(sequence)) {
        return block->Outcome.RefusedSequence == sequence ? SendStatus::Refused
                                                          : SendStatus::NoAnswer;
      }
      if (RemainingMs(deadline) == 0) {
        // Given up: no receiver that commits the add from now on carries it out, so no
        // camera keeps a layer this sender does not list. Decided under the block lock,
        // where a receiver's answer is written too: either the answer came first (read
        // above) or the mark does.
        block->Outcome.AbandonedSequence = sequence;
        return SendStatus::NoAnswer;
      }
    }
    WaitForMultipleObjects(2, events, FALSE, NextSlice(deadline));
  }
}

SendStatus CommandSender::WaitForOutcome(uint32_t sequence, DWORD timeoutMs) {
  if (!IsOpen()) return SendStatus::NotOpen;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    {
      std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
      if (!lock.owns_lock()) return SendStatus::NoAnswer;
      // A later command may have been sent meanwhile: a receiver acknowledges in order, so
      // having acknowledged that one means having handled this one too.
      if (AllAcknowledged(sequence)) {
        return Block()->Outcome.FailedSequence == sequence ? SendStatus::Failed
                                                           : SendStatus::Sent;
      }
    }
    if (RemainingMs(deadline) == 0) return SendStatus::NoAnswer;
    WaitForSingleObject(doneEvent_.Get(), NextSlice(deadline));
  }
}

// ---------------------------------------------------------------------------------------

CommandReceiver::CommandReceiver() {
  if (IsOpen()) Register();
}

CommandReceiver::~CommandReceiver() { Unregister(); }

bool CommandReceiver::Register() {
  std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
  if (!lock.owns_lock()) return false;
  CommandChannelState& channel = Block()->Channel;
  DropDeadReceivers();
  for (int i = 0; i < kMaxCommandReceivers; ++i) {
    CommandReceiverSlot& slot = channel.Receivers[i];
    if (slot.ProcessId != 0) continue;
    const uint32_t generation = ++channel.NextGeneration;
    wakeEvent_ = UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, WakeEventName(i, generation).c_str()));
    if (!wakeEvent_) return false;
    // The command in the block now was sent before this receiver existed.
    slot.Acknowledged = channel.Sequence;
    slot.TakenUp = channel.Sequence;
    slot.Generation = generation;
    slot.ProcessId = GetCurrentProcessId();
    slot_ = i;
    generation_ = generation;
    return true;
  }
  return false;
}

void CommandReceiver::Unregister() {
  if (slot_ < 0) return;
  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    if (lock.owns_lock() && SlotIsMine()) Block()->Channel.Receivers[slot_] = CommandReceiverSlot{};
  }
  // A sender may be waiting for this receiver's acknowledgement.
  SetEvent(doneEvent_.Get());
  slot_ = -1;
}

bool CommandReceiver::SlotIsMine() const {
  const CommandReceiverSlot& slot = Block()->Channel.Receivers[slot_];
  return slot.ProcessId == GetCurrentProcessId() && slot.Generation == generation_;
}

bool CommandReceiver::TakeUp(ModifyLayerInfo& command, uint32_t& sequence) {
  if (slot_ < 0) return false;
  std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
  if (!lock.owns_lock()) return false;
  if (!SlotIsMine()) {
    // Taken for dead (the block was damaged or cleared): take a new slot from the next
    // command on. The mutex is recursive, so Register may take it again.
    slot_ = -1;
    Register();
    return false;
  }
  CommandBlock* block = Block();
  sequence = block->Channel.Sequence;
  if (block->Channel.Receivers[slot_].Acknowledged == sequence) return false;
  std::memcpy(&command, &block->Command, sizeof(command));
  block->Channel.Receivers[slot_].TakenUp = sequence;
  if (IsAddCommand(command.Command) && block->Channel.ReplySequence == sequence) {
    std::memcpy(reinterpret_cast<uint8_t*>(&command) + ReplyOffset(command.Command),
                &block->Channel.SentReplyField, sizeof(int32_t));
  }
  ResetEvent(commandEvent_.Get());
  return true;
}

void CommandReceiver::Finish(const ModifyLayerInfo& command, uint32_t sequence,
                             const CommandResult& result, bool recordOutcome) {
  if (SlotIsMine()) {
    CommandBlock* block = Block();
    const bool current = block->Channel.Sequence == sequence;
    if (IsAddCommand(command.Command) && result.id && current &&
        block->Channel.ReplySequence != sequence) {
      uint8_t* bytes = reinterpret_cast<uint8_t*>(&block->Command);
      std::memcpy(bytes + ReplyOffset(command.Command), &*result.id, sizeof(int32_t));
      block->Channel.ReplySequence = sequence;
      SetEvent(setIdEvent_.Get());
    }
    if (recordOutcome && result.failed && current) {
      if (IsAddCommand(command.Command)) {
        // Refused here: no other receiver carries it out either.
        if (block->Channel.ReplySequence != sequence) {
          block->Outcome.AbandonedSequence = sequence;
          block->Outcome.RefusedSequence = sequence;
        }
      } else {
        block->Outcome.FailedSequence = sequence;
      }
    }
    block->Channel.Receivers[slot_].Acknowledged = sequence;
  } else {
    // The slot was damaged while the command was handled. If it still carries this
    // process and the take-up just written, senders would wait on it as busy for good:
    // free it (the next handling registers anew).
    CommandReceiverSlot& slot = Block()->Channel.Receivers[slot_];
    if (slot.ProcessId == GetCurrentProcessId() && slot.TakenUp == sequence)
      slot = CommandReceiverSlot{};
  }
}

bool CommandReceiver::HandlePending(const Handler& handler) {
  ModifyLayerInfo command;
  uint32_t sequence = 0;
  if (!TakeUp(command, sequence)) return false;

  std::optional<int32_t> id;
  try {
    id = handler(command);
  } catch (...) {
    id.reset();  // a failing handler must not stop the worker, nor cross the module
  }

  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    if (lock.owns_lock()) Finish(command, sequence, CommandResult(id), false);
  }
  SetEvent(doneEvent_.Get());
  return true;
}

bool CommandReceiver::HandlePending(const Prepare& prepare, const Commit& commit) {
  ModifyLayerInfo command;
  uint32_t sequence = 0;
  if (!TakeUp(command, sequence)) return false;

  bool prepared = true;
  try {
    if (prepare) prepare(command);
  } catch (...) {
    prepared = false;  // nothing may stop the worker, nor cross the module
  }

  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    const CommandBlock* block = Block();
    AddState state = AddState::Open;
    if (IsAddCommand(command.Command)) {
      if (!lock.owns_lock())
        state = AddState::Abandoned;  // no answer could be written: carry nothing out
      else if (block->Channel.ReplySequence == sequence)
        state = AddState::Answered;
      else if (block->Outcome.AbandonedSequence == sequence)
        state = AddState::Abandoned;
    }
    CommandResult result = CommandResult::Failure();
    if (prepared) {
      try {
        result = commit(command, state);
      } catch (...) {
        result = CommandResult::Failure();
      }
    }
    if (state == AddState::Abandoned) result = CommandResult();
    if (lock.owns_lock()) Finish(command, sequence, result, true);
  }
  SetEvent(doneEvent_.Get());
  return true;
}

bool CommandReceiver::WaitAndHandle(DWORD timeoutMs, const Handler& handler) {
  if (slot_ < 0 && !(IsOpen() && Register())) return false;
  if (HandlePending(handler)) return true;
  if (WaitForSingleObject(wakeEvent_.Get(), timeoutMs) != WAIT_OBJECT_0) return false;
  return HandlePending(handler);
}

bool CommandReceiver::WaitAndHandle(DWORD timeoutMs, const Prepare& prepare,
                                    const Commit& commit) {
  if (slot_ < 0 && !(IsOpen() && Register())) return false;
  if (HandlePending(prepare, commit)) return true;
  if (WaitForSingleObject(wakeEvent_.Get(), timeoutMs) != WAIT_OBJECT_0) return false;
  return HandlePending(prepare, commit);
}

}  // namespace vexlo
