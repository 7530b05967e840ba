#include "afx.h"  // first: the system headers define macros that clash with its names

#include "layer_actions.h"

#include <algorithm>
#include <cstring>

#include "layer_and_channel_dialogs.h"
#include "layer_kinds.h"
#include "layer_stacking.h"
#include "scene_operations.h"
#include "select_screen_region.h"
#include "send_failure_text.h"

namespace vexlo::mainwin {

namespace {

constexpr wchar_t kMessageCaption[] = L"VexloStreaming";

LayerRecord NewRecord(LayerKind kind, int32_t id) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(kind);
  layer.Visible = 1;
  return layer;
}

SceneList::iterator SelectedRecord(SceneList& layers) {
  return std::find_if(layers.begin(), layers.end(), [](const LayerRecord& l) { return l.Selected != 0; });
}

}  // namespace

void LayerActions::EnterAdded(LayerRecord layer, const LayerRect& placement) {
  layer.Label = LayerLabel(layer);
  c_.preview.AddRect(placement, layer.Id, layer.Kind, 1);
  c_.rows.AddRow(layer);
  c_.recompose();
}

void LayerActions::ReportFailedAdd(SendStatus status) {
  c_.dialogParent->MessageBox(dialogs::SendFailureMessage(status), kMessageCaption, MB_OK | MB_ICONWARNING);
}

template <class Open>
std::optional<std::invoke_result_t<Open>> LayerActions::RunLayerDialog(Open open) {
  const PopupHold hold = c_.popups.HoldIfClosed(Popup::LayerDialog);
  if (!hold) return std::nullopt;
  return open();
}

void LayerActions::AddText() {
  const auto added =
      RunLayerDialog([this] { return RunAddTextDialog(c_.dialogParent, c_.sender, c_.fontFamilies, {}); })
          .value_or(std::nullopt);
  if (!added) return;
  LayerRecord layer = NewRecord(LayerKind::Text, added->id);
  layer.Text = added->record;
  layer.Text.Id = added->id;
  EnterAdded(std::move(layer), added->record.Placement);
}

void LayerActions::AddImage() {
  const auto added = RunLayerDialog([this] { return RunAddImageDialog(c_.dialogParent, c_.sender, {}); })
                         .value_or(std::nullopt);
  if (!added) return;
  LayerRecord layer = NewRecord(LayerKind::Image, added->id);
  layer.Image = added->record;
  layer.Image.Id = added->id;
  EnterAdded(std::move(layer), added->record.Placement);
}

void LayerActions::AddScreen() {
  const std::optional<ScreenLayerInfo> region =
      RunLayerDialog([this] { return region::SelectScreenRegion(c_.dialogParent); }).value_or(std::nullopt);
  if (!region) return;
  ScreenLayerInfo record = *region;
  int32_t id = -1;
  const SendStatus status = c_.sender.SendAdd(LayerCommand::AddScreen, record, &id);
  if (status != SendStatus::Sent) {
    ReportFailedAdd(status);
    return;
  }
  LayerRecord layer = NewRecord(LayerKind::Screen, id);
  layer.Screen = record;
  layer.Screen.Id = id;
  EnterAdded(std::move(layer), record.Placement);
}

void LayerActions::RemoveCamera() {
  const auto camera = std::find_if(c_.scene.Layers.begin(), c_.scene.Layers.end(),
                                   [](const LayerRecord& l) { return IsKind(l, LayerKind::Camera); });
  if (camera == c_.scene.Layers.end()) return;
  const int32_t id = camera->Id;
  c_.cameraGraph.Rebuild(&c_.cameraBlock);
  c_.sender.Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Camera, id));
  c_.preview.RemoveRect(id, static_cast<int32_t>(LayerKind::Camera));
  c_.rows.RemoveRow(id, static_cast<int32_t>(LayerKind::Camera));
}

void LayerActions::AddCamera(size_t cameraIndex) {
  if (cameraIndex >= c_.cameraNames.size()) return;
  RemoveCamera();  // one camera layer at most
  const auto choice = c_.cameraGraph.Choose(cameraIndex, c_.cameraNames, &c_.cameraBlock, c_.sender);
  if (!choice) return;
  if (choice->status != SendStatus::Sent) {
    ReportFailedAdd(choice->status);
    return;
  }
  c_.scene.CameraName = choice->cameraName;
  LayerRecord layer = NewRecord(LayerKind::Camera, choice->layerId);
  std::memcpy(&layer.Camera, &c_.cameraBlock, sizeof(layer.Camera));
  layer.Camera.Id = choice->layerId;
  EnterAdded(std::move(layer), choice->placement);
}

void LayerActions::RemoveSelected() {
  const auto selected = c_.rows.SelectedLayer();
  if (!selected) return;
  if (selected->kind == static_cast<int32_t>(LayerKind::Camera)) c_.cameraGraph.Rebuild(&c_.cameraBlock);
  c_.sender.Send(LayerCommand::RemoveLayer, LayerCommandArgs{selected->kind, selected->id, 0});
  c_.rows.RemoveRow(selected->id, selected->kind);
  c_.preview.RemoveRect(selected->id, selected->kind);
  c_.recompose();
}

void LayerActions::OpenSelected() {
  const auto selected = SelectedRecord(c_.scene.Layers);
  if (selected == c_.scene.Layers.end() || !IsKind(*selected, LayerKind::Text)) return;
  if (c_.popups.IsOpen(Popup::LayerDialog)) return;
  const int32_t id = selected->Id;
  // Ids change when rows are reordered: the record sent with the edit carries the id the
  // layer has now.
  selected->Text.Id = id;
  const bool accepted = RunLayerDialog([this, id] {
                          return RunEditTextDialog(c_.dialogParent, c_.sender, c_.fontFamilies, c_.scene.Layers, id);
                        }).value_or(false);
  if (!accepted) return;
  const auto edited = FindLayer(c_.scene.Layers, id);
  if (edited != c_.scene.Layers.end()) {
    edited->Label = LayerLabel(*edited);
    c_.rows.RenameRow(edited->Label, id);
  }
  c_.preview.Redraw();
  c_.recompose();
}

void LayerActions::ShowSelectionInPreview() {
  const auto selected = SelectedRecord(c_.scene.Layers);
  if (selected != c_.scene.Layers.end()) c_.preview.SelectRect(selected->Kind, selected->Id);
}

void LayerActions::SelectInList(int32_t id, int32_t kind) {
  c_.rows.SelectRow(id, kind);
  c_.recompose();
}

void LayerActions::Move(int32_t targetId, int32_t movedId) {
  const bool toBottom = c_.rows.DropAfterLast();
  c_.preview.MoveRect(targetId, movedId, toBottom);
  c_.sender.Send(LayerCommand::MoveLayer, MoveLayerArgs(targetId, movedId, toBottom));
  c_.preview.Redraw();
}

void LayerActions::SetVisible(int32_t id, int32_t visible) {
  if (!c_.preview.SetRectVisible(id, visible)) return;
  c_.sender.Send(LayerCommand::SetVisible, SetVisibleArgs(id, visible != 0));
}

void LayerActions::RebuildFromScene() {
  for (auto it = c_.scene.Layers.rbegin(); it != c_.scene.Layers.rend(); ++it) {
    LayerRecord& layer = *it;
    const LayerKindRow* row = FindLayerKind(layer.Kind);
    if (!row) continue;  // a kind this build does not know stays in the scene, out of the views
    if (row->usesCameraBlock) c_.cameraGraph.Start(c_.scene.CameraName);
    const LayerRect placement = *LayerPlacement(layer, &c_.cameraBlock);
    c_.preview.AddRect(placement, layer.Id, layer.Kind, layer.Visible);
    layer.Label = LayerLabel(layer);
    c_.rows.RenameRow(layer.Label, layer.Id);
  }
  c_.recompose();
}

void LayerActions::ClearSceneAndViews() {
  if (SceneHasCamera(c_.scene.Layers)) c_.cameraGraph.Rebuild(&c_.cameraBlock);
  for (const LayerRecord& layer : c_.scene.Layers) c_.preview.RemoveRect(layer.Id, layer.Kind);
  c_.rows.Clear();
  ClearScene(c_.scene);
  c_.sender.Send(LayerCommand::ClearLayers, NoArgs());
  c_.preview.Redraw();
  c_.recompose();
}

}  // namespace vexlo::mainwin
