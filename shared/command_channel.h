#pragma once
// The scene command channel between the studio (sender) and every running virtual camera
// (receivers), over the block "zelt_vcs_shared_modifylayer_info".
//
// The block keeps its plain layout — the command code at 0, the record at 4, the id of a new
// layer at 4 (580 for a camera) — and the channel adds its own state after the last byte of
// the largest command (CommandChannelState at 584):
//
//  * Every command gets a sequence number. Each receiver registers in a slot of the block
//    and acknowledges every sequence it has handled (an acknowledgement covers every
//    command before it). A sender writes the next command only after every live receiver
//    has acknowledged the previous one, or let it go (below), so a burst (one command
//    per mouse message while dragging) arrives complete and in order: nothing is lost or
//    read half-written. A receiver copies the command out under the block lock before it
//    acts on it.
//  * Each receiver is woken through its own auto-reset event, as well as through the shared
//    manual-reset event "zelt_vcs_shared_event_modifylayer"; a private event cannot lose a
//    wake-up to another receiver's reset.
//  * An add command is answered by the first receiver that adds the layer: it writes the id
//    (into the block while the block holds the add still, and apart, below, for a sender
//    of this build), marks the reply with the command's sequence and sets
//    "zelt_vcs_shared_event_setid".
//    Later answers to the same command are dropped, and the sender accepts only a reply that
//    carries its own sequence, so a late answer never satisfies the next add. A receiver
//    that copies an add after another one has answered it still gets the record as sent.
//  * Every wait is bounded. A receiver whose process has gone is dropped from its slot at
//    the next wait; a sender with no live receiver fails an add at once, and one whose
//    receivers stay silent fails after its time-out. The studio never hangs.
//  * An add is carried out everywhere or nowhere, decided once: a sender that gives up
//    waiting for its answer, or a receiver that refuses it (its layer could not be made in
//    time), marks the add abandoned, and every receiver that commits it later leaves its
//    scene as it is. A receiver that commits an add another one answered carries it out.
//    The sender of an add every receiver refused gets Refused; the sender of a command that
//    a receiver could not carry out (a LoadProfile without "FME LOAD") learns it through
//    WaitForOutcome. These marks lie in CommandOutcomeState, which receivers of an earlier
//    build leave alone.
//  * An add's answer may come apart from its command. A sender of this build marks the add
//    it writes (CommandApartState.AddSequence) and lets other senders on while it waits for
//    the answer; a receiver of this build that sees the mark and can handle commands
//    meanwhile (a camera's worker) copies the add out, lets the block go
//    (CommandApartState.Releases) and makes the layer while it handles the commands that
//    follow. The answer goes into CommandApartState under the
//    add's sequence, never into the command record (a later command lies there by then).
//    The commands a new layer can change the meaning of — another add (ids are handed out
//    in order), a remove, a reorder, ClearLayers, LoadProfile — are written only once every
//    receiver has carried the add out; updates, visibility and selection of the layers
//    that exist go on. One add at a time waits for its answer (the add lock), so an answer
//    stays until its sender has read it. A sender or receiver of an earlier build knows
//    none of this: its add is handled in the block as before, and a receiver that never
//    lets the block go holds every sender as before.
//  * A slot whose receiver has not even taken up the previous command when a sender's
//    time-out ends is dropped (its process lives but does not answer: hung, or not a
//    receiver at all), and the sender goes on with the others. A live receiver that finds
//    its slot gone registers again at its next handling. A receiver busy with a command it
//    took up keeps its slot: the next sender is Busy until it acknowledges.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "layer_records.h"
#include "named_objects.h"

namespace vexlo {

inline constexpr int kMaxCommandReceivers = 16;
inline constexpr DWORD kDefaultCommandTimeoutMs = 5000;

struct CommandReceiverSlot {
  uint32_t ProcessId;     // 0: slot free
  uint32_t Generation;    // distinguishes successive users of one slot
  uint32_t Acknowledged;  // sequence of the last command this receiver handled
  uint32_t TakenUp;       // sequence of the last command this receiver copied out
};
static_assert(sizeof(CommandReceiverSlot) == 16);
static_assert(offsetof(CommandReceiverSlot, Generation) == 4);
static_assert(offsetof(CommandReceiverSlot, Acknowledged) == 8);
static_assert(offsetof(CommandReceiverSlot, TakenUp) == 12);

struct CommandChannelState {
  uint32_t Sequence;        // sequence of the command in the block
  uint32_t ReplySequence;   // sequence whose add reply is in the block
  uint32_t NextGeneration;  // last generation handed out
  int32_t SentReplyField;   // what the sender wrote where an add's reply goes
  CommandReceiverSlot Receivers[kMaxCommandReceivers];
};
// The 32-bit studio and 64-bit cameras share this state: pin it as well as the block.
static_assert(sizeof(CommandChannelState) == 272);
static_assert(offsetof(CommandChannelState, ReplySequence) == 4);
static_assert(offsetof(CommandChannelState, NextGeneration) == 8);
static_assert(offsetof(CommandChannelState, SentReplyField) == 12);
static_assert(offsetof(CommandChannelState, Receivers) == 16);

// How commands ended, beyond the add's reply. Sequences, as in CommandChannelState; 0 is
// never a command's.
struct CommandOutcomeState {
  uint32_t AbandonedSequence;  // the last add its sender gave up on or a receiver refused
  uint32_t RefusedSequence;    // the last add a receiver refused
  uint32_t FailedSequence;     // the last command a receiver could not carry out
  uint32_t Reserved;
};
static_assert(sizeof(CommandOutcomeState) == 16);
static_assert(offsetof(CommandOutcomeState, RefusedSequence) == 4);
static_assert(offsetof(CommandOutcomeState, FailedSequence) == 8);

// A receiver slot's release: the last command whose place in the block a receiver is done
// with, though it may still be making an add's layer. Valid for the slot's Generation only.
struct CommandRelease {
  uint32_t Generation;
  uint32_t Sequence;
};
static_assert(sizeof(CommandRelease) == 8);

// Adds answered apart from the block's command (kept where the earlier build had spare
// bytes: peers of that build leave them alone).
struct CommandApartState {
  uint32_t AddSequence;     // the last add whose sender reads its answer here
  uint32_t AnswerSequence;  // the add answered below
  int32_t AnswerId;         // its new layer's id
  uint32_t Reserved;
  CommandRelease Releases[kMaxCommandReceivers];  // by receiver slot
};
static_assert(sizeof(CommandApartState) == 144);
static_assert(offsetof(CommandApartState, AnswerSequence) == 4);
static_assert(offsetof(CommandApartState, AnswerId) == 8);
static_assert(offsetof(CommandApartState, Releases) == 16);

struct CommandBlock {
  ModifyLayerInfo Command;
  CommandChannelState Channel;
  CommandOutcomeState Outcome;
  CommandApartState Apart;
  uint8_t Spare[kModifyLayerBlockSize - sizeof(ModifyLayerInfo) - sizeof(CommandChannelState) -
                sizeof(CommandOutcomeState) - sizeof(CommandApartState)];
};
static_assert(offsetof(CommandBlock, Channel) == 584);
static_assert(offsetof(CommandBlock, Outcome) == 856);
static_assert(offsetof(CommandBlock, Apart) == 872);
static_assert(sizeof(CommandBlock) == kModifyLayerBlockSize);

// True for AddText, AddImage, AddScreen and AddCamera.
bool IsAddCommand(LayerCommand code);
// Where the id of a new layer is written for an add command.
size_t ReplyOffset(LayerCommand code);
// Bytes of the record that follows the code, by the command table; 0 for an unknown code.
size_t RecordSize(LayerCommand code);
// True for the commands that are written only once every receiver has carried out the
// adds before them: a new layer changes what they mean (the adds, RemoveLayer, MoveLayer,
// ClearLayers, LoadProfile). The others (updates, visibility, selection) go on while an
// add's layer is made.
bool WaitsForEarlierAdds(LayerCommand code);
// True when sequence a comes after b (sequences wrap).
inline bool SequenceAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

enum class SendStatus {
  Sent,            // written and signalled (for an add: answered, id read back)
  NotOpen,         // the shared objects could not be created or opened
  InvalidCommand,  // unknown code, or a record of the wrong size
  Busy,            // the previous command was not taken up by a live receiver in time
  NoReceiver,      // an add with no receiver running: nobody can answer
  NoAnswer,        // an add that no receiver answered in time, or that none could carry out
                   // (a receiver of an earlier build); WaitForOutcome: not handled in time
  Refused,         // an add a receiver refused: its layer could not be made (in time)
  Failed,          // WaitForOutcome: a receiver could not carry the command out
};
const char* ToString(SendStatus status);
// An add that ended this way was not answered. Receivers of this build never carry it out
// afterwards (the sender marked it abandoned); one of an earlier build may, and a sender
// that must keep such a peer in step withdraws it (RemoveLayer for the id it would get).
inline bool IsUnansweredAdd(SendStatus status) {
  return status == SendStatus::NoAnswer || status == SendStatus::Busy;
}

// How long a sender waits for the outcome of LoadProfile: a receiver waits up to 5 s for
// "FME LOAD" and up to 2 s for the profile's pictures.
inline constexpr DWORD kLoadProfileOutcomeTimeoutMs = 10000;

// The process-wide objects both sides of the channel use.
class CommandChannel {
 public:
  CommandChannel();
  bool IsOpen() const;
  CommandBlock* Block() const { return block_.As<CommandBlock>(); }

 protected:
  // Drops every registered receiver whose process has ended. Call with the block lock held.
  void DropDeadReceivers();
  // Name of the wake event of a receiver slot.
  static std::wstring WakeEventName(int slot, uint32_t generation);

  SharedMapping block_;
  NamedMutex blockLock_;
  UniqueHandle commandEvent_;
  UniqueHandle setIdEvent_;
  UniqueHandle doneEvent_;
};

class CommandSender : public CommandChannel {
 public:
  explicit CommandSender(DWORD timeoutMs = kDefaultCommandTimeoutMs);

  // Sends a command that expects no answer. `record` holds RecordSize(code) bytes (the
  // loose integers as LayerCommandArgs for the commands without a record).
  // SEQUENCE, when given, receives the command's sequence for WaitForOutcome.
  SendStatus Send(LayerCommand code, const void* record, size_t size,
                  uint32_t* sequence = nullptr);
  template <class Record>
  SendStatus Send(LayerCommand code, const Record& record, uint32_t* sequence = nullptr) {
    return Send(code, &record, sizeof(Record), sequence);
  }

  // Waits, at most timeoutMs and without holding up other senders, until every live
  // receiver has handled the command of SEQUENCE (sent with Send): Sent, or Failed when one
  // reported that it could not carry it out, or NoAnswer when one did not handle it in time.
  SendStatus WaitForOutcome(uint32_t sequence, DWORD timeoutMs);

  // Sends an add command and waits for its answer: on Sent, `record` holds the record as the
  // filter left it in the block and `newId` the id of the new layer.
  SendStatus SendAdd(LayerCommand code, void* record, size_t size, int32_t* newId);
  template <class Record>
  SendStatus SendAdd(LayerCommand code, Record& record, int32_t* newId) {
    return SendAdd(code, &record, sizeof(Record), newId);
  }

 private:
  struct Target {
    int slot;
    uint32_t generation;
  };
  // How far a receiver must be with the command before a new one is written over it.
  enum class Passed {
    Handled,   // acknowledged: handled, and every add before it carried out
    Released,  // let go (or acknowledged): it may still be making an earlier add's layer
  };
  bool WaitUntilPassed(uint32_t sequence, Passed passed, ULONGLONG deadline);
  // At the end of a wait for SEQUENCE: drops the slots that have not taken it up; true
  // when no slot is left behind it.
  bool DropSilentReceivers(uint32_t sequence, Passed passed);
  SendStatus WaitForReply(uint32_t sequence, LayerCommand code, void* record, size_t size,
                          int32_t* newId, ULONGLONG deadline);
  // Writes the command (SENDING holds the sender lock; an add lets it go once written and
  // waits for its answer without it).
  SendStatus SendLocked(std::unique_lock<NamedMutex>& sending, LayerCommand code,
                        const void* record, size_t size, void* reply, int32_t* newId,
                        uint32_t* sentSequence, ULONGLONG deadline);
  // True when every live receiver has passed SEQUENCE. Call with the block lock held.
  bool AllPassed(uint32_t sequence, Passed passed);
  bool AllAcknowledged(uint32_t sequence) { return AllPassed(sequence, Passed::Handled); }
  // Before the block's add is written over: keeps an answer written into its record (by a
  // receiver of an earlier build) where its sender, waiting apart, reads it.
  void KeepAnswerInPlace();

  DWORD timeoutMs_;
  NamedMutex senderLock_;
  NamedMutex addLock_;
};

// What a receiver made of one command.
struct CommandResult {
  std::optional<int32_t> id;  // an add: the new layer's id
  bool failed = false;        // not carried out: an add refused, a LoadProfile not loaded
  CommandResult() = default;
  CommandResult(std::optional<int32_t> newId) : id(newId) {}  // NOLINT: a plain answer
  static CommandResult Failure() {
    CommandResult result;
    result.failed = true;
    return result;
  }
};

class CommandReceiver : public CommandChannel {
 public:
  // The handler acts on one command; for an add it returns the new layer's id, or nothing
  // when it could not add the layer.
  using Handler = std::function<std::optional<int32_t>(const ModifyLayerInfo& command)>;

  // Where an add stands when a receiver commits it.
  enum class AddState {
    Open,       // not decided yet (and every command that is not an add)
    Answered,   // another receiver carried it out and answered: carry it out too
    Abandoned,  // its sender gave up on it, or another receiver refused it: change nothing
  };
  // Two-step handling. Prepare runs first, without any lock of the channel (it may take
  // long: decoding a picture, reading a profile). Commit then runs under the block lock, so
  // it must be short. A commit that fails an open add refuses it for every receiver.
  using Prepare = std::function<void(const ModifyLayerInfo& command)>;
  using Commit = std::function<CommandResult(const ModifyLayerInfo& command, AddState state)>;

  CommandReceiver();
  ~CommandReceiver();
  CommandReceiver(const CommandReceiver&) = delete;
  CommandReceiver& operator=(const CommandReceiver&) = delete;

  // True when open and registered in a slot.
  bool IsRegistered() const { return slot_ >= 0; }
  // Registers when not registered (a slot taken away, or none free before); true when it is.
  bool EnsureRegistered() { return slot_ >= 0 || (IsOpen() && Register()); }
  // Signalled when a command may be waiting; pass it to WaitForMultipleObjects with a stop
  // event in a worker loop, then call HandlePending.
  HANDLE WakeEvent() const { return wakeEvent_.Get(); }
  // A command copied out of the block, to be finished with Complete.
  struct Taken {
    ModifyLayerInfo command;
    uint32_t sequence = 0;
    // An add whose sender reads its answer apart.
    bool answeredApart = false;
    // Such an add taken up with GOONMEANWHILE: the block is let go already, and the
    // commands that follow may be handled before this one is completed.
    bool open = false;
  };
  // Copies the command in the block out if this receiver has not taken it up yet.
  // GOONMEANWHILE: the caller handles later commands while an add answered apart is open
  // (taken up, not completed); a command that waits for earlier adds then stays in the
  // block. Without it the block stays this receiver's until the command is completed.
  // False when there is nothing to take up.
  bool TakeUp(Taken& taken, bool goOnMeanwhile = false);
  // Under the block lock: decides where an add stands, runs COMMIT (PREPARED false: the
  // first step failed, the command is not carried out), writes an add's answer or the
  // outcome and acknowledges.
  void Complete(const Taken& taken, bool prepared, const Commit& commit);
  // True while an add answered apart is taken up and not completed.
  bool HasOpenAdd() const { return openAdd_ != 0; }

  // Handles the command in the block if this receiver has not handled it yet. Returns true
  // when it handled one.
  bool HandlePending(const Handler& handler);
  bool HandlePending(const Prepare& prepare, const Commit& commit);
  // Waits up to timeoutMs for a command and handles it. Returns true when it handled one.
  bool WaitAndHandle(DWORD timeoutMs, const Handler& handler);
  bool WaitAndHandle(DWORD timeoutMs, const Prepare& prepare, const Commit& commit);

 private:
  bool Register();
  void Unregister();
  bool SlotIsMine() const;
  // Under the block lock: the add's standing as every receiver sees it.
  AddState StandingOf(const Taken& taken) const;
  // Under the block lock: writes an add's answer and the outcome, acknowledges the command
  // (or, while an earlier add is open, lets its block go and acknowledges it with the add).
  void Finish(const Taken& taken, const CommandResult& result, bool recordOutcome);
  void Release(uint32_t sequence);

  int slot_ = -1;
  uint32_t generation_ = 0;
  UniqueHandle wakeEvent_;
  uint32_t openAdd_ = 0;          // the add answered apart that is open here; 0: none
  uint32_t handledBeyondAdd_ = 0;  // the last command handled while it is open; 0: none
};

}  // namespace vexlo
