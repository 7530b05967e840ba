#include "placement_publisher.h"

#include <algorithm>

namespace vexlo::preview {

namespace {

template <class Record>
OutgoingCommand PlacementCommand(LayerCommand code, Record& record, int32_t id,
                                 const LayerRect& placement) {
  record.Id = id;
  record.Placement = placement;
  OutgoingCommand command = OutgoingCommand::Make(code, record);
  command.IsPlacement = true;
  command.PlacementOf = id;
  return command;
}

}  // namespace

PlacementUpdate BuildPlacementUpdate(SceneList* scene, const PreviewRect& rect,
                                     CameraLayerInfo* cameraBlock, PreviewSize size) {
  const LayerRect placement = PlacementOf(rect, size);
  if (IsKind(rect, LayerKind::Camera)) {
    if (!cameraBlock) return {PlacementResult::NoCameraBlock, std::nullopt};
    cameraBlock->Placement = placement;
    return {PlacementResult::CameraWritten, std::nullopt};
  }
  if (!IsKind(rect, LayerKind::Screen) && !IsKind(rect, LayerKind::Image) &&
      !IsKind(rect, LayerKind::Text)) {
    return {PlacementResult::UnknownKind, std::nullopt};
  }
  if (!scene) return {PlacementResult::NoRecord, std::nullopt};
  auto layer = std::find_if(scene->begin(), scene->end(),
                            [&](const LayerRecord& record) {
                              return record.Id == rect.Id && record.Kind == rect.Kind;
                            });
  if (layer == scene->end()) return {PlacementResult::NoRecord, std::nullopt};
  switch (static_cast<LayerKind>(rect.Kind)) {
    case LayerKind::Screen:
      return {PlacementResult::Command,
              PlacementCommand(LayerCommand::UpdateScreen, layer->Screen, rect.Id, placement)};
    case LayerKind::Image:
      return {PlacementResult::Command,
              PlacementCommand(LayerCommand::UpdateImage, layer->Image, rect.Id, placement)};
    default:
      return {PlacementResult::Command,
              PlacementCommand(LayerCommand::UpdateText, layer->Text, rect.Id, placement)};
  }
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
