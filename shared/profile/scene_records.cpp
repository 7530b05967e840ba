#include "scene_records.h"

#include <algorithm>

namespace vexlo {

std::wstring LayerLabel(const LayerRecord& layer) {
  switch (static_cast<LayerKind>(layer.Kind)) {
    case LayerKind::Screen:
      return L"Screen";
    case LayerKind::Image:
      return L"Image";
    case LayerKind::Text:
      return layer.Text.Marquee ? L"Marquee" : L"Text";
    case LayerKind::Camera:
      return L"Camera";
  }
  return std::wstring();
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
