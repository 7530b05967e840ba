#include "placement_publisher.h"

#include <algorithm>

#include "layer_kinds.h"

namespace vexlo::preview {

PlacementUpdate BuildPlacementUpdate(SceneList* scene, const PreviewRect& rect,
                                     CameraLayerInfo* cameraBlock, PreviewSize size) {
  const LayerRect placement = PlacementOf(rect, size);
  const LayerKindRow* row = FindLayerKind(rect.Kind);
  if (!row) return {PlacementResult::UnknownKind, std::nullopt};
  if (row->usesCameraBlock) {
    if (!cameraBlock) return {PlacementResult::NoCameraBlock, std::nullopt};
    cameraBlock->Placement = placement;
    return {PlacementResult::CameraWritten, std::nullopt};
  }
  if (!row->hasUpdateCommand) return {PlacementResult::UnknownKind, std::nullopt};
  if (!scene) return {PlacementResult::NoRecord, std::nullopt};
  auto layer = std::find_if(scene->begin(), scene->end(),
                            [&](const LayerRecord& record) {
                              return record.Id == rect.Id && record.Kind == rect.Kind;
                            });
  if (layer == scene->end()) return {PlacementResult::NoRecord, std::nullopt};
  void* record = row->recordIn(*layer);
  *row->idIn(record) = rect.Id;
  *LayerPlacement(*layer, nullptr) = placement;
  OutgoingCommand command = OutgoingCommand::FromBytes(row->updateCommand, record, row->recordSize);
  command.IsPlacement = true;
  command.PlacementOf = rect.Id;
  return {PlacementResult::Command, command};
}

SendStatus PreviewCommandOutbox::Post(const OutgoingCommand& command) {
  Flush();
  if (!kept_.empty() || GetTickCount64() < retryAfter_) {
    Keep(command);
    return SendStatus::Busy;
  }
  const SendStatus status = sender_.Send(command.Code, command.Record.data(), command.Size);
  if (status == SendStatus::Sent) {
    ++sent_;
  } else if (status == SendStatus::Busy) {
    Keep(command);
    retryAfter_ = GetTickCount64() + kPreviewRetryPauseMs;
  } else {
    ++dropped_;  // not open, or not a command: trying again cannot help
  }
  return status;
}

void PreviewCommandOutbox::Flush() {
  if (kept_.empty() || GetTickCount64() < retryAfter_) return;
  while (!kept_.empty()) {
    if (!SendFront()) {
      retryAfter_ = GetTickCount64() + kPreviewRetryPauseMs;
      return;
    }
  }
  retryAfter_ = 0;
}

bool PreviewCommandOutbox::SendFront() {
  const OutgoingCommand& front = kept_.front();
  const SendStatus status = sender_.Send(front.Code, front.Record.data(), front.Size);
  if (status == SendStatus::Busy) return false;
  if (status == SendStatus::Sent) {
    ++sent_;
  } else {
    ++dropped_;
  }
  kept_.pop_front();
  return true;
}

void PreviewCommandOutbox::Keep(const OutgoingCommand& command) {
  if (command.IsPlacement) {
    for (OutgoingCommand& kept : kept_) {
      if (kept.IsPlacement && kept.PlacementOf == command.PlacementOf) {
        kept = command;
        return;
      }
    }
  }
  if (kept_.size() >= kMaxKeptCommands) {
    kept_.pop_front();
    ++dropped_;
  }
  kept_.push_back(command);
}

void PreviewCommandOutbox::DiscardPlacements() {
  const auto removed = std::erase_if(kept_, [](const OutgoingCommand& c) { return c.IsPlacement; });
  dropped_ += removed;
}

}  // namespace vexlo::preview
