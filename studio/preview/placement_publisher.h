#pragma once
// What the preview sends to the filters, and how.
//
// BuildPlacementUpdate turns a dragged rectangle into the scene change and the command that
// carries it: the fractions go into the layer's record in the scene list, and the whole
// record goes to the filters as UpdateScreen, UpdateImage or UpdateText; a camera layer's
// placement goes only into the shared camera block, which the filter reads every frame.
//
// PreviewCommandOutbox sends through the bounded CommandSender and never lets a busy filter
// hold the window: a command the channel cannot take now is kept, in order, and tried again
// from the preview's timer after a pause; a newer placement of the same layer replaces a
// kept one, since only the last placement counts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>

#include "command_channel.h"
#include "layer_records.h"
#include "preview_rects.h"
#include "scene_records.h"

namespace vexlo::preview {

// One command as it goes to the channel.
struct OutgoingCommand {
  LayerCommand Code = LayerCommand::ClearSelection;
  std::array<uint8_t, sizeof(ModifyLayerInfo::Record)> Record{};
  size_t Size = 0;
  // A placement update of layer PlacementOf: a newer one of the same layer replaces it.
  bool IsPlacement = false;
  int32_t PlacementOf = -1;

  template <class T>
  static OutgoingCommand Make(LayerCommand code, const T& record) {
    static_assert(sizeof(T) <= sizeof(ModifyLayerInfo::Record));
    return FromBytes(code, &record, sizeof(T));
  }
  // SIZE is at most the record area's size.
  static OutgoingCommand FromBytes(LayerCommand code, const void* record, size_t size) {
    OutgoingCommand command;
    command.Code = code;
    command.Size = size < sizeof(ModifyLayerInfo::Record) ? size : sizeof(ModifyLayerInfo::Record);
    std::memcpy(command.Record.data(), record, command.Size);
    return command;
  }
};

enum class PlacementResult {
  Command,        // the record was updated; the command is to be sent
  CameraWritten,  // the camera block holds the new placement; nothing to send
  NoRecord,       // no scene record has the rectangle's id: nothing written, nothing sent
  NoCameraBlock,  // a camera rectangle without the shared camera block
  UnknownKind,    // a rectangle of a kind that has no placement
};

struct PlacementUpdate {
  PlacementResult Result = PlacementResult::NoRecord;
  std::optional<OutgoingCommand> Command;
};

// The placement step for RECT: writes its id and fractions into the first record of SCENE
// with its id and kind and builds the kind's update command from that whole record, or, for
// a kind whose placement lives in the shared camera block, writes the fractions into
// CAMERABLOCK. A missing record sends nothing: an update
// made up from an empty record would reach the filter as a layer with no text, face or path.
PlacementUpdate BuildPlacementUpdate(SceneList* scene, const PreviewRect& rect,
                                     CameraLayerInfo* cameraBlock, PreviewSize size = {});

// The longest one send may hold the window, and the pause before a command the channel could
// not take is tried again.
inline constexpr DWORD kPreviewSendTimeoutMs = 100;
inline constexpr DWORD kPreviewRetryPauseMs = 500;
// Commands kept at most; beyond it the oldest is dropped.
inline constexpr size_t kMaxKeptCommands = 32;

class PreviewCommandOutbox {
 public:
  // SENDER outlives the outbox.
  explicit PreviewCommandOutbox(CommandSender& sender) : sender_(sender) {}

  // Sends COMMAND now when nothing is kept and no pause runs, else keeps it behind the others
  // (a placement replaces a kept placement of the same layer). Returns the status of the
  // attempt: Sent, Busy when kept, or the failure for which it was dropped.
  SendStatus Post(const OutgoingCommand& command);
  // Tries the kept commands in order once the pause is over; stops at the first the channel
  // cannot take. Call it from a timer.
  void Flush();
  // Drops every kept placement update (the layers are renumbered or removed: a kept update
  // would reach the wrong layer).
  void DiscardPlacements();

  size_t KeptCount() const { return kept_.size(); }
  const std::deque<OutgoingCommand>& Kept() const { return kept_; }
  // Commands that reached the channel, and those dropped because the channel refused them.
  uint64_t SentCount() const { return sent_; }
  uint64_t DroppedCount() const { return dropped_; }

 private:
  void Keep(const OutgoingCommand& command);
  // Sends the front command; true when it is gone from the queue (sent or dropped).
  bool SendFront();

  CommandSender& sender_;
  std::deque<OutgoingCommand> kept_;
  ULONGLONG retryAfter_ = 0;
  uint64_t sent_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace vexlo::preview
