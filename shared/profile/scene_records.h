#pragma once
// The studio's scene: one record per layer, the list of them topmost first, and the state
// that goes with the list (snapshot of the last load or save, camera name, chosen path).

#include <cstdint>
#include <string>
#include <vector>

#include "layer_records.h"

namespace vexlo {

// One layer as the studio keeps it. Kind is kept as the raw number so that a layer of a kind
// this build does not know survives a load and a save unchanged.
struct LayerRecord {
  int32_t Id = 0;
  int32_t Kind = 0;         // LayerKind, or any other number read from a file
  std::wstring Label;       // the layer list's text; empty until the lists are rebuilt
  int32_t Visible = 0;      // 1 shown, 0 hidden
  LayerRect Row{};          // where the layer list last drew the row
  int32_t Selected = 0;     // 1 while selected in the layer list
  TextLayerInfo Text{};     // kind 2
  ImageLayerInfo Image{};   // kind 1
  ScreenLayerInfo Screen{}; // kind 0
  CameraLayerInfo Camera{}; // kind 3, when added through the layer list
};

// Topmost layer (highest id) first.
using SceneList = std::vector<LayerRecord>;

struct StudioScene {
  SceneList Layers;
  SceneList Snapshot;            // the list as last loaded from or saved to its profile
  std::wstring CameraName;       // capture device feeding the camera layer
  std::wstring ChosenProfilePath;
  bool NeverSaved = false;       // set by new-scene, cleared by save-as and a dialog load
};

inline bool IsKind(const LayerRecord& layer, LayerKind kind) {
  return layer.Kind == static_cast<int32_t>(kind);
}

// "Screen", "Image", "Text", "Marquee" or "Camera"; empty for a kind we do not know.
std::wstring LayerLabel(const LayerRecord& layer);

// Where LAYER's placement is kept: in its record, or for a camera layer in the shared
// CAMERABLOCK, which the camera reads every frame (in the layer's own copy when there is no
// block); null for a kind this build does not know.
LayerRect* LayerPlacement(LayerRecord& layer, CameraLayerInfo* cameraBlock);
const LayerRect* LayerPlacement(const LayerRecord& layer, const CameraLayerInfo* cameraBlock);

// Characters of the label, counting its terminating zero.
int32_t LabelLength(const LayerRecord& layer);

bool SceneHasCamera(const SceneList& layers);

void TakeSnapshot(StudioScene& scene);

// The list part of clearing the scene: every layer and the snapshot go. The caller first
// switches the shared camera off when SceneHasCamera was true, and tells the filters.
void ClearScene(StudioScene& scene);

// New scene: the scene is cleared and counts as never saved.
void StartNewScene(StudioScene& scene);

}  // namespace vexlo
