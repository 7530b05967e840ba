// The main window's layer operations: adding each kind of layer, removing, opening a text
// layer for editing, reordering, visibility, and rebuilding the views from the scene.

#include <algorithm>
#include <cstring>

#include "app.h"
#include "main_window.h"
#include "layer_and_channel_dialogs.h"
#include "layer_kinds.h"
#include "layer_list_messages.h"
#include "layer_stacking.h"
#include "select_screen_region.h"
#include "send_failure_text.h"

using namespace vexlo::mainwin;

namespace {

constexpr wchar_t kMessageCaption[] = L"VexloStreaming";

vexlo::LayerRecord NewRecord(LayerKind kind, int32_t id) {
  vexlo::LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(kind);
  layer.Visible = 1;
  return layer;
}

}  // namespace

void CCastdeckDlg::EnterAddedLayer(vexlo::LayerRecord layer, const LayerRect& placement) {
  layer.Label = vexlo::LayerLabel(layer);
  m_preview->AddRect(placement, layer.Id, layer.Kind, 1);
  m_rows->AddRow(layer);
  Compose();
}

void CCastdeckDlg::ReportFailedAdd(vexlo::SendStatus status) {
  MessageBox(vexlo::dialogs::SendFailureMessage(status), kMessageCaption, MB_OK | MB_ICONWARNING);
}

template <class Open>
std::optional<std::invoke_result_t<Open>> CCastdeckDlg::RunLayerDialog(Open open) {
  if (m_layerDialogOpen) return std::nullopt;
  m_layerDialogOpen = true;
  Hold(Popup::LayerDialog);
  auto result = open();
  Release(Popup::LayerDialog);
  m_layerDialogOpen = false;
  return result;
}

void CCastdeckDlg::AddTextLayer() {
  const auto added = RunLayerDialog(
      [this] { return RunAddTextDialog(this, m_sender, {}); })
                         .value_or(std::nullopt);
  if (!added) return;
  vexlo::LayerRecord layer = NewRecord(LayerKind::Text, added->id);
  layer.Text = added->record;
  layer.Text.Id = added->id;
  EnterAddedLayer(std::move(layer), added->record.Placement);
}

void CCastdeckDlg::AddImageLayer() {
  const auto added = RunLayerDialog(
      [this] { return RunAddImageDialog(this, m_sender, {}); })
                         .value_or(std::nullopt);
  if (!added) return;
  vexlo::LayerRecord layer = NewRecord(LayerKind::Image, added->id);
  layer.Image = added->record;
  layer.Image.Id = added->id;
  EnterAddedLayer(std::move(layer), added->record.Placement);
}

void CCastdeckDlg::AddScreenLayer() {
  const std::optional<ScreenLayerInfo> region =
      RunLayerDialog([this] { return vexlo::region::SelectScreenRegion(this); }).value_or(std::nullopt);
  if (!region) return;
  ScreenLayerInfo record = *region;
  int32_t id = -1;
  const vexlo::SendStatus status = m_sender.SendAdd(LayerCommand::AddScreen, record, &id);
  if (status != vexlo::SendStatus::Sent) {
    ReportFailedAdd(status);
    return;
  }
  vexlo::LayerRecord layer = NewRecord(LayerKind::Screen, id);
  layer.Screen = record;
  layer.Screen.Id = id;
  EnterAddedLayer(std::move(layer), record.Placement);
}

void CCastdeckDlg::RemoveCameraLayer() {
  const auto camera = std::find_if(m_scene.Layers.begin(), m_scene.Layers.end(),
                                   [](const vexlo::LayerRecord& l) { return vexlo::IsKind(l, LayerKind::Camera); });
  if (camera == m_scene.Layers.end()) return;
  const int32_t id = camera->Id;
  theApp.m_cameraGraph.Rebuild(CameraBlock());
  m_sender.Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Camera, id));
  m_preview->RemoveRect(id, static_cast<int32_t>(LayerKind::Camera));
  m_rows->RemoveRow(id, static_cast<int32_t>(LayerKind::Camera));
}

void CCastdeckDlg::AddCameraLayer(size_t cameraIndex) {
  const std::vector<std::wstring>& cameras = theApp.CameraNames();
  if (cameraIndex >= cameras.size()) return;
  RemoveCameraLayer();  // one camera layer at most
  const auto choice = theApp.m_cameraGraph.Choose(cameraIndex, cameras, CameraBlock(), m_sender);
  if (!choice) return;
  if (choice->status != vexlo::SendStatus::Sent) {
    ReportFailedAdd(choice->status);
    return;
  }
  m_scene.CameraName = choice->cameraName;
  vexlo::LayerRecord layer = NewRecord(LayerKind::Camera, choice->layerId);
  std::memcpy(&layer.Camera, CameraBlock(), sizeof(layer.Camera));
  layer.Camera.Id = choice->layerId;
  EnterAddedLayer(std::move(layer), choice->placement);
}

void CCastdeckDlg::RemoveSelectedLayer() {
  const auto selected = m_rows->SelectedLayer();
  if (!selected) return;
  if (selected->kind == static_cast<int32_t>(LayerKind::Camera)) theApp.m_cameraGraph.Rebuild(CameraBlock());
  m_sender.Send(LayerCommand::RemoveLayer, LayerCommandArgs{selected->kind, selected->id, 0});
  m_rows->RemoveRow(selected->id, selected->kind);
  m_preview->RemoveRect(selected->id, selected->kind);
  Compose();
}

void CCastdeckDlg::OpenSelectedLayer() {
  const auto selected = std::find_if(m_scene.Layers.begin(), m_scene.Layers.end(),
                                     [](const vexlo::LayerRecord& l) { return l.Selected != 0; });
  if (selected == m_scene.Layers.end() || !vexlo::IsKind(*selected, LayerKind::Text)) return;
  if (m_layerDialogOpen) return;
  const int32_t id = selected->Id;
  // Ids change when rows are reordered: the record sent with the edit carries the id the
  // layer has now.
  selected->Text.Id = id;
  const bool accepted =
      RunLayerDialog([this, id] { return RunEditTextDialog(this, m_sender, m_scene.Layers, id); }).value_or(false);
  if (!accepted) return;
  const auto edited = vexlo::FindLayer(m_scene.Layers, id);
  if (edited != m_scene.Layers.end()) {
    edited->Label = vexlo::LayerLabel(*edited);
    m_rows->RenameRow(edited->Label, id);
  }
  m_preview->Redraw();
  Compose();
}

LRESULT CCastdeckDlg::OnLayerSelected(WPARAM, LPARAM) {
  const auto selected = std::find_if(m_scene.Layers.begin(), m_scene.Layers.end(),
                                     [](const vexlo::LayerRecord& l) { return l.Selected != 0; });
  if (selected != m_scene.Layers.end()) m_preview->SelectRect(selected->Kind, selected->Id);
  return 0;
}

LRESULT CCastdeckDlg::OnPreviewPick(WPARAM id, LPARAM kind) {
  m_rows->SelectRow(static_cast<int32_t>(id), static_cast<int32_t>(kind));
  Compose();
  return 0;
}

LRESULT CCastdeckDlg::OnLayerOpen(WPARAM, LPARAM) {
  OpenSelectedLayer();
  return 0;
}

LRESULT CCastdeckDlg::OnLayerMoved(WPARAM target, LPARAM moved) {
  const auto targetId = static_cast<int32_t>(target), movedId = static_cast<int32_t>(moved);
  const bool toBottom = m_rows->DropAfterLast();
  m_preview->MoveRect(targetId, movedId, toBottom);
  m_sender.Send(LayerCommand::MoveLayer, MoveLayerArgs(targetId, movedId, toBottom));
  m_preview->Redraw();
  return 0;
}

LRESULT CCastdeckDlg::OnLayerVisibility(WPARAM id, LPARAM visible) {
  const auto layerId = static_cast<int32_t>(id);
  if (!m_preview->SetRectVisible(layerId, static_cast<int32_t>(visible))) return 0;
  m_sender.Send(LayerCommand::SetVisible, SetVisibleArgs(layerId, visible != 0));
  return 0;
}

void CCastdeckDlg::RebuildFromScene() {
  for (auto it = m_scene.Layers.rbegin(); it != m_scene.Layers.rend(); ++it) {
    vexlo::LayerRecord& layer = *it;
    const vexlo::LayerKindRow* row = vexlo::FindLayerKind(layer.Kind);
    if (!row) continue;  // a kind this build does not know stays in the scene, out of the views
    if (row->usesCameraBlock) theApp.m_cameraGraph.Start(m_scene.CameraName);
    const LayerRect placement = *vexlo::LayerPlacement(layer, CameraBlock());
    m_preview->AddRect(placement, layer.Id, layer.Kind, layer.Visible);
    layer.Label = vexlo::LayerLabel(layer);
    m_rows->RenameRow(layer.Label, layer.Id);
  }
  Compose();
}

void CCastdeckDlg::ClearSceneAndViews() {
  if (vexlo::SceneHasCamera(m_scene.Layers)) theApp.m_cameraGraph.Rebuild(CameraBlock());
  for (const vexlo::LayerRecord& layer : m_scene.Layers) m_preview->RemoveRect(layer.Id, layer.Kind);
  m_rows->Clear();
  vexlo::ClearScene(m_scene);
  m_sender.Send(LayerCommand::ClearLayers, NoArgs());
  m_preview->Redraw();
  Compose();
}
