#pragma once
// The main window's layer actions: add each kind of layer, remove, open a text layer for
// editing, reorder, hide and show, and rebuild the views from the scene. Each action keeps
// the scene, the layer list and the preview in step and sends the filters its command, so
// an undo of a layer action has one class to wrap.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "camera_graph.h"
#include "command_channel.h"
#include "layer_list_and_preview.h"
#include "popup_hold.h"
#include "scene_records.h"
#include "scene_views.h"

class CWnd;

namespace vexlo::mainwin {

// What the layer actions work on, handed over by the window.
struct LayerActionsContext {
  CWnd* dialogParent;  // owns the layer dialogs and the messages
  StudioScene& scene;
  CommandSender& sender;
  CLayerRows& rows;
  CPreviewPane& preview;
  PopupHolds& popups;
  devices::CameraGraph& cameraGraph;
  const std::vector<std::wstring>& cameraNames;
  const std::vector<std::wstring>& fontFamilies;
  CameraLayerInfo& cameraBlock;
  std::function<void()> recompose;  // the window draws itself again
};

class LayerActions final : public SceneViews {
 public:
  explicit LayerActions(LayerActionsContext context) : c_(std::move(context)) {}

  void AddText();
  void AddImage();
  void AddScreen();
  // Camera CAMERAINDEX of the camera names; it replaces the camera layer there is.
  void AddCamera(size_t cameraIndex);
  void RemoveSelected();
  // Opens the selected text layer in its dialog; other kinds have nothing to edit.
  void OpenSelected();
  // The list selected a layer: the preview marks it.
  void ShowSelectionInPreview();
  // The preview picked a layer: the list selects its row.
  void SelectInList(int32_t id, int32_t kind);
  // The list moved layer MOVEDID onto TARGETID.
  void Move(int32_t targetId, int32_t movedId);
  // VISIBLE: the list's flag (nonzero: shown).
  void SetVisible(int32_t id, int32_t visible);

  void RebuildFromScene() override;
  void ClearSceneAndViews() override;

 private:
  // Enters a layer the filters have added (id from their reply) into the scene, the list
  // and the preview.
  void EnterAdded(LayerRecord layer, const LayerRect& placement);
  // The add was refused or not answered: says so. A camera never carries out an add it did
  // not answer (the channel marks it abandoned), so there is nothing to withdraw.
  void ReportFailedAdd(SendStatus status);
  void RemoveCamera();
  // Runs OPEN (a layer dialog or the region selection) modally, one at a time, holding the
  // buttons a layer dialog holds. Its result; nothing when one is open already.
  template <class Open>
  std::optional<std::invoke_result_t<Open>> RunLayerDialog(Open open);

  LayerActionsContext c_;
};

}  // namespace vexlo::mainwin
