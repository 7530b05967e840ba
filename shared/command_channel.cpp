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

bool WaitsForEarlierAdds(LayerCommand code) {
  return IsAddCommand(code) || code == LayerCommand::RemoveLayer ||
         code == LayerCommand::MoveLayer || code == LayerCommand::ClearLayers ||
         code == LayerCommand::LoadProfile;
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
    : timeoutMs_(timeoutMs),
      senderLock_(NamedMutex::Create(names::kCommandSenderLock)),
      addLock_(NamedMutex::Create(names::kCommandAddLock)) {}

namespace {

// Why a command cannot be sent at all; nothing when it can.
std::optional<SendStatus> Unsendable(bool open, LayerCommand code, const void* record,
                                     size_t size) {
  if (!open) return SendStatus::NotOpen;
  if (RecordSize(code) == 0 || size != RecordSize(code) || !record) {
    return SendStatus::InvalidCommand;
  }
  return std::nullopt;
}

}  // namespace

SendStatus CommandSender::Send(LayerCommand code, const void* record, size_t size,
                               uint32_t* sequence) {
  if (auto refused = Unsendable(IsOpen() && senderLock_, code, record, size)) return *refused;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs_;
  // One sender at a time, across threads and processes, until the command is written.
  std::unique_lock<NamedMutex> sending(senderLock_, std::chrono::milliseconds(timeoutMs_));
  if (!sending.owns_lock()) return SendStatus::Busy;
  return SendLocked(sending, code, record, size, nullptr, nullptr, sequence, deadline);
}

SendStatus CommandSender::SendAdd(LayerCommand code, void* record, size_t size, int32_t* newId) {
  if (!IsAddCommand(code)) return SendStatus::InvalidCommand;
  if (auto refused = Unsendable(IsOpen() && senderLock_ && addLock_, code, record, size))
    return *refused;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs_;
  // One add waits for its answer at a time, so an answer stays until its sender read it.
  std::unique_lock<NamedMutex> adding(addLock_, std::chrono::milliseconds(timeoutMs_));
  if (!adding.owns_lock()) return SendStatus::Busy;
  std::unique_lock<NamedMutex> sending(senderLock_, std::chrono::milliseconds(RemainingMs(deadline)));
  if (!sending.owns_lock()) return SendStatus::Busy;
  return SendLocked(sending, code, record, size, record, newId, nullptr, deadline);
}

SendStatus CommandSender::SendLocked(std::unique_lock<NamedMutex>& sending, LayerCommand code,
                                     const void* record, size_t size, void* reply,
                                     int32_t* newId, uint32_t* sentSequence,
                                     ULONGLONG deadline) {
  CommandBlock* block = Block();
  uint32_t sequence;
  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    if (!lock.owns_lock()) return SendStatus::Busy;
    sequence = block->Channel.Sequence;
  }
  const Passed passed = WaitsForEarlierAdds(code) ? Passed::Handled : Passed::Released;
  if (!WaitUntilPassed(sequence, passed, deadline)) return SendStatus::Busy;
  // A wait that used its whole bound dropped a silent receiver and went on: the answer of
  // the others gets a bound of its own.
  const ULONGLONG replyDeadline =
      RemainingMs(deadline) == 0 ? GetTickCount64() + timeoutMs_ : deadline;

  std::vector<Target> targets;
  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    if (!lock.owns_lock()) return SendStatus::Busy;
    KeepAnswerInPlace();
    std::memset(block->Command.Record, 0, sizeof(block->Command.Record));
    std::memcpy(block->Command.Record, record, size);
    block->Command.Command = code;
    sequence = ++block->Channel.Sequence;
    if (IsAddCommand(code)) {
      std::memcpy(&block->Channel.SentReplyField,
                  reinterpret_cast<const uint8_t*>(&block->Command) + ReplyOffset(code),
                  sizeof(int32_t));
      block->Apart.AddSequence = sequence;  // this sender reads the answer apart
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
  // Written: other senders go on while the receivers make the layer.
  sending.unlock();
  if (targets.empty()) return SendStatus::NoReceiver;
  return WaitForReply(sequence, code, reply, size, newId, replyDeadline);
}

void CommandSender::KeepAnswerInPlace() {
  CommandBlock* block = Block();
  const uint32_t sequence = block->Channel.Sequence;
  if (!IsAddCommand(block->Command.Command) || block->Channel.ReplySequence != sequence ||
      block->Apart.AddSequence != sequence || block->Apart.AnswerSequence == sequence) {
    return;
  }
  std::memcpy(&block->Apart.AnswerId,
              reinterpret_cast<const uint8_t*>(&block->Command) + ReplyOffset(block->Command.Command),
              sizeof(int32_t));
  block->Apart.AnswerSequence = sequence;
}

namespace {

// True when the receiver in slot I is far enough with SEQUENCE for a command to be written
// over it: acknowledged it, or (PASSED Released) let its block go.
bool SlotPassed(const CommandBlock& block, int i, uint32_t sequence, bool releaseEnough) {
  const CommandReceiverSlot& slot = block.Channel.Receivers[i];
  if (!SequenceAfter(sequence, slot.Acknowledged)) return true;
  const CommandRelease& release = block.Apart.Releases[i];
  return releaseEnough && release.Generation == slot.Generation &&
         !SequenceAfter(sequence, release.Sequence);
}

}  // namespace

bool CommandSender::AllPassed(uint32_t sequence, Passed passed) {
  DropDeadReceivers();
  const CommandBlock& block = *Block();
  for (int i = 0; i < kMaxCommandReceivers; ++i) {
    if (block.Channel.Receivers[i].ProcessId != 0 &&
        !SlotPassed(block, i, sequence, passed == Passed::Released)) {
      return false;
    }
  }
  return true;
}

bool CommandSender::WaitUntilPassed(uint32_t sequence, Passed passed, ULONGLONG deadline) {
  for (;;) {
    bool pending = false;
    {
      std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
      if (!lock.owns_lock()) return false;
      pending = !AllPassed(sequence, passed);
    }
    if (!pending) return true;
    if (RemainingMs(deadline) == 0) return DropSilentReceivers(sequence, passed);
    WaitForSingleObject(doneEvent_.Get(), NextSlice(deadline));
  }
}

bool CommandSender::DropSilentReceivers(uint32_t sequence, Passed passed) {
  std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
  if (!lock.owns_lock()) return false;
  bool pending = false;
  CommandBlock& block = *Block();
  for (int i = 0; i < kMaxCommandReceivers; ++i) {
    CommandReceiverSlot& slot = block.Channel.Receivers[i];
    if (slot.ProcessId == 0 || SlotPassed(block, i, sequence, passed == Passed::Released))
      continue;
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
  // Where the id lies in the record (the reply offset counts from the command code).
  const size_t idInRecord = ReplyOffset(code) - offsetof(ModifyLayerInfo, Record);
  for (;;) {
    ResetEvent(setIdEvent_.Get());
    {
      std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
      if (!lock.owns_lock()) return SendStatus::NoAnswer;
      CommandBlock* block = Block();
      if (block->Channel.ReplySequence == sequence && block->Channel.Sequence == sequence) {
        // Answered in the block, which holds this add still.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block->Command);
        int32_t id;
        std::memcpy(&id, bytes + ReplyOffset(code), sizeof(id));
        if (newId) *newId = id;
        if (record) std::memcpy(record, block->Command.Record, size);
        return SendStatus::Sent;
      }
      if (block->Apart.AnswerSequence == sequence) {
        const int32_t id = block->Apart.AnswerId;
        if (newId) *newId = id;
        if (record && idInRecord + sizeof(id) <= size)
          std::memcpy(static_cast<uint8_t*>(record) + idInRecord, &id, sizeof(id));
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
  CommandBlock* block = Block();
  CommandChannelState& channel = block->Channel;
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
    block->Apart.Releases[i] = {generation, channel.Sequence};
    slot_ = i;
    generation_ = generation;
    // An add open in a slot that was taken away is acknowledged by nobody now.
    openAdd_ = 0;
    handledBeyondAdd_ = 0;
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

void CommandReceiver::Release(uint32_t sequence) {
  Block()->Apart.Releases[slot_] = {generation_, sequence};
}

bool CommandReceiver::TakeUp(Taken& taken, bool goOnMeanwhile) {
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
  const uint32_t sequence = block->Channel.Sequence;
  const CommandRelease& released = block->Apart.Releases[slot_];
  if (block->Channel.Receivers[slot_].Acknowledged == sequence ||
      (released.Generation == generation_ && released.Sequence == sequence)) {
    return false;  // handled, or taken up while an add is open
  }
  // Senders of this build write such a command only after the open add is carried out;
  // one written anyway waits in the block until it is.
  if (openAdd_ != 0 && WaitsForEarlierAdds(block->Command.Command)) return false;
  taken.sequence = sequence;
  std::memcpy(&taken.command, &block->Command, sizeof(taken.command));
  block->Channel.Receivers[slot_].TakenUp = sequence;
  const bool add = IsAddCommand(taken.command.Command);
  if (add && block->Channel.ReplySequence == sequence) {
    std::memcpy(reinterpret_cast<uint8_t*>(&taken.command) + ReplyOffset(taken.command.Command),
                &block->Channel.SentReplyField, sizeof(int32_t));
  }
  taken.answeredApart = add && block->Apart.AddSequence == sequence;
  taken.open = taken.answeredApart && goOnMeanwhile;
  if (taken.open) {
    // Its sender reads the answer apart: the block may take the next command meanwhile.
    openAdd_ = sequence;
    handledBeyondAdd_ = 0;
    Release(sequence);
    SetEvent(doneEvent_.Get());
  }
  ResetEvent(commandEvent_.Get());
  return true;
}

CommandReceiver::AddState CommandReceiver::StandingOf(const Taken& taken) const {
  const CommandBlock* block = Block();
  if (block->Channel.ReplySequence == taken.sequence ||
      block->Apart.AnswerSequence == taken.sequence) {
    return AddState::Answered;
  }
  if (block->Outcome.AbandonedSequence == taken.sequence) return AddState::Abandoned;
  return AddState::Open;
}

void CommandReceiver::Finish(const Taken& taken, const CommandResult& result,
                             bool recordOutcome) {
  const uint32_t sequence = taken.sequence;
  const bool closesOpenAdd = openAdd_ != 0 && openAdd_ == sequence;
  if (closesOpenAdd) openAdd_ = 0;
  if (!SlotIsMine()) {
    // The slot was damaged while the command was handled. If it still carries this
    // process and the take-up just written, senders would wait on it as busy for good:
    // free it (the next handling registers anew).
    CommandReceiverSlot& slot = Block()->Channel.Receivers[slot_];
    if (slot.ProcessId == GetCurrentProcessId() && slot.TakenUp == sequence)
      slot = CommandReceiverSlot{};
    return;
  }
  CommandBlock* block = Block();
  const LayerCommand code = taken.command.Command;
  const bool current = block->Channel.Sequence == sequence;
  // An add answered apart is known by its sequence, wherever the block has gone since.
  const bool known = current || taken.answeredApart;
  const bool add = IsAddCommand(code);
  const bool answered = add && StandingOf(taken) == AddState::Answered;
  if (add && result.id && known && !answered) {
    if (taken.answeredApart) {
      block->Apart.AnswerId = *result.id;
      block->Apart.AnswerSequence = sequence;
    }
    if (current) {
      uint8_t* bytes = reinterpret_cast<uint8_t*>(&block->Command);
      std::memcpy(bytes + ReplyOffset(code), &*result.id, sizeof(int32_t));
      block->Channel.ReplySequence = sequence;
    }
    SetEvent(setIdEvent_.Get());
  }
  if (recordOutcome && result.failed && known) {
    if (add) {
      // Refused here: no other receiver carries it out either.
      if (!answered) {
        block->Outcome.AbandonedSequence = sequence;
        block->Outcome.RefusedSequence = sequence;
      }
    } else {
      block->Outcome.FailedSequence = sequence;
    }
  }
  CommandReceiverSlot& slot = block->Channel.Receivers[slot_];
  if (openAdd_ != 0) {
    // Handled while an earlier add is open: acknowledged with it (an acknowledgement says
    // that everything up to it was handled).
    handledBeyondAdd_ = sequence;
    Release(sequence);
    return;
  }
  slot.Acknowledged = closesOpenAdd && handledBeyondAdd_ != 0 ? handledBeyondAdd_ : sequence;
  handledBeyondAdd_ = 0;
  Release(slot.Acknowledged);
}

void CommandReceiver::Complete(const Taken& taken, bool prepared, const Commit& commit) {
  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    AddState state = AddState::Open;
    if (IsAddCommand(taken.command.Command)) {
      // No answer could be written without the lock: carry nothing out.
      state = lock.owns_lock() ? StandingOf(taken) : AddState::Abandoned;
    }
    CommandResult result = CommandResult::Failure();
    if (prepared) {
      try {
        result = commit(taken.command, state);
      } catch (...) {
        result = CommandResult::Failure();  // nothing may stop the worker, nor cross the module
      }
    }
    if (state == AddState::Abandoned) result = CommandResult();
    if (lock.owns_lock())
      Finish(taken, result, true);
    else if (openAdd_ == taken.sequence)
      openAdd_ = 0;  // acknowledged with the next command
  }
  SetEvent(doneEvent_.Get());
}

bool CommandReceiver::HandlePending(const Handler& handler) {
  Taken taken;
  if (!TakeUp(taken)) return false;

  std::optional<int32_t> id;
  try {
    id = handler(taken.command);
  } catch (...) {
    id.reset();  // a failing handler must not stop the worker, nor cross the module
  }

  {
    std::unique_lock<NamedMutex> lock(blockLock_, kBlockLockBound);
    if (lock.owns_lock())
      Finish(taken, CommandResult(id), false);
    else if (openAdd_ == taken.sequence)
      openAdd_ = 0;
  }
  SetEvent(doneEvent_.Get());
  return true;
}

bool CommandReceiver::HandlePending(const Prepare& prepare, const Commit& commit) {
  Taken taken;
  if (!TakeUp(taken)) return false;
  bool prepared = true;
  try {
    if (prepare) prepare(taken.command);
  } catch (...) {
    prepared = false;  // nothing may stop the worker, nor cross the module
  }
  Complete(taken, prepared, commit);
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
