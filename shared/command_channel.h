#pragma once
// The scene command channel between the studio (sender) and every running virtual camera
// (receivers), over the block "zelt_vcs_shared_modifylayer_info".
//
// The block keeps its plain layout — the command code at 0, the record at 4, the id of a new
// layer at 4 (580 for a camera) — and the channel adds its own state after the last byte of
// the largest command (CommandChannelState at 584):
//
//  * Every command gets a sequence number. Each receiver registers in a slot of the block
//    and acknowledges every sequence it has handled. A sender writes the next command only
//    after every live receiver has acknowledged the previous one, so a burst (one command
//    per mouse message while dragging) arrives complete and in order: nothing is lost or
//    read half-written. A receiver copies the command out under the block lock before it
//    acts on it.
//  * Each receiver is woken through its own auto-reset event, as well as through the shared
//    manual-reset event "zelt_vcs_shared_event_modifylayer"; a private event cannot lose a
//    wake-up to another receiver's reset.
//  * An add command is answered by the first receiver that adds the layer: it writes the id,
//    marks the reply with the command's sequence and sets "zelt_vcs_shared_event_setid".
//    Later answers to the same command are dropped, and the sender accepts only a reply that
//    carries its own sequence, so a late answer never satisfies the next add. A receiver
//    that copies an add after another one has answered it still gets the record as sent.
//  * Every wait is bounded. A receiver whose process has gone is dropped from its slot at
//    the next wait; a sender with no live receiver fails an add at once, and one whose
//    receivers stay silent fails after its time-out. The studio never hangs.
//  * A slot whose receiver has not even taken up the previous command when a sender's
//    time-out ends is dropped (its process lives but does not answer: hung, or not a
//    receiver at all), and the sender goes on with the others. A live receiver that finds
//    its slot gone registers again at its next handling. A receiver busy with a command it
//    took up keeps its slot: the next sender is Busy until it acknowledges.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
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

struct CommandBlock {
  ModifyLayerInfo Command;
  CommandChannelState Channel;
  uint8_t Spare[kModifyLayerBlockSize - sizeof(ModifyLayerInfo) - sizeof(CommandChannelState)];
};
static_assert(offsetof(CommandBlock, Channel) == 584);
static_assert(sizeof(CommandBlock) == kModifyLayerBlockSize);

// True for AddText, AddImage, AddScreen and AddCamera.
bool IsAddCommand(LayerCommand code);
// Where the id of a new layer is written for an add command.
size_t ReplyOffset(LayerCommand code);
// Bytes of the record that follows the code, by the command table; 0 for an unknown code.
size_t RecordSize(LayerCommand code);
// True when sequence a comes after b (sequences wrap).
inline bool SequenceAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

enum class SendStatus {
  Sent,            // written and signalled (for an add: answered, id read back)
  NotOpen,         // the shared objects could not be created or opened
  InvalidCommand,  // unknown code, or a record of the wrong size
  Busy,            // the previous command was not taken up by a live receiver in time
  NoReceiver,      // an add with no receiver running: nobody can answer
  NoAnswer,        // an add that no receiver answered in time, or that none could carry out
};
const char* ToString(SendStatus status);
// An add that ended this way may still be carried out by a filter later; the sender should
// withdraw it (RemoveLayer for the id it would get) so no filter keeps a layer the studio
// does not list.
inline bool IsUnansweredAdd(SendStatus status) {
  return status == SendStatus::NoAnswer || status == SendStatus::Busy;
}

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
  SendStatus Send(LayerCommand code, const void* record, size_t size);
  template <class Record>
  SendStatus Send(LayerCommand code, const Record& record) {
    return Send(code, &record, sizeof(Record));
  }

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
  bool WaitUntilTakenUp(uint32_t sequence, ULONGLONG deadline);
  // At the end of a wait for SEQUENCE: drops the slots that have not taken it up; true
  // when no slot is left behind it.
  bool DropSilentReceivers(uint32_t sequence);
  SendStatus WaitForReply(uint32_t sequence, LayerCommand code, void* record, size_t size,
                          int32_t* newId, ULONGLONG deadline);
  SendStatus SendLocked(LayerCommand code, const void* record, size_t size, void* reply,
                        int32_t* newId);

  DWORD timeoutMs_;
  NamedMutex senderLock_;
};

class CommandReceiver : public CommandChannel {
 public:
  // The handler acts on one command; for an add it returns the new layer's id, or nothing
  // when it could not add the layer.
  using Handler = std::function<std::optional<int32_t>(const ModifyLayerInfo& command)>;

  CommandReceiver();
  ~CommandReceiver();
  CommandReceiver(const CommandReceiver&) = delete;
  CommandReceiver& operator=(const CommandReceiver&) = delete;

  // True when open and registered in a slot.
  bool IsRegistered() const { return slot_ >= 0; }
  // Signalled when a command may be waiting; pass it to WaitForMultipleObjects with a stop
  // event in a worker loop, then call HandlePending.
  HANDLE WakeEvent() const { return wakeEvent_.Get(); }
  // Handles the command in the block if this receiver has not handled it yet. Returns true
  // when it handled one.
  bool HandlePending(const Handler& handler);
  // Waits up to timeoutMs for a command and handles it. Returns true when it handled one.
  bool WaitAndHandle(DWORD timeoutMs, const Handler& handler);

 private:
  bool Register();
  void Unregister();
  bool SlotIsMine() const;

  int slot_ = -1;
  uint32_t generation_ = 0;
  UniqueHandle wakeEvent_;
};

}  // namespace vexlo
