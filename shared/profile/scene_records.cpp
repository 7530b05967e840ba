#include "scene_records.h"

#include <algorithm>

#include "layer_kinds.h"

namespace vexlo {

std::wstring LayerLabel(const LayerRecord& layer) {
  const LayerKindRow* row = FindLayerKind(layer.Kind);
  if (!row) return std::wstring();
  return row->label(RecordIn(*row, layer));
}

LayerRect* LayerPlacement(LayerRecord& layer, CameraLayerInfo* cameraBlock) {
  const LayerKindRow* row = FindLayerKind(layer.Kind);
  if (!row) return nullptr;
  if (row->usesCameraBlock && cameraBlock) return &cameraBlock->Placement;
  return row->placementIn(row->recordIn(layer));
}

const LayerRect* LayerPlacement(const LayerRecord& layer, const CameraLayerInfo* cameraBlock) {
  // The lookup only forms an address; nothing is written through it.
  return LayerPlacement(const_cast<LayerRecord&>(layer), const_cast<CameraLayerInfo*>(cameraBlock));
}

int32_t LabelLength(const LayerRecord& layer) {
  return static_cast<int32_t>(layer.Label.size()) + 1;
}

bool SceneHasCamera(const SceneList& layers) {
  return std::any_of(layers.begin(), layers.end(),
                     [](const LayerRecord& layer) { return IsKind(layer, LayerKind::Camera); });
}

void TakeSnapshot(StudioScene& scene) { scene.Snapshot = scene.Layers; }

void ClearScene(StudioScene& scene) {
  scene.Layers.clear();
  scene.Snapshot.clear();
}

void StartNewScene(StudioScene& scene) {
  ClearScene(scene);
  scene.NeverSaved = true;
}

}  // namespace vexlo
