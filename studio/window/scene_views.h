#pragma once
// What the scene-file actions ask of the layer views (the layer list and the preview) when a
// scene is loaded or cleared; LayerActions answers it.

namespace vexlo::mainwin {

class SceneViews {
 public:
  virtual ~SceneViews() = default;
  // Enters every layer of the scene into the list and the preview (after a profile was read).
  virtual void RebuildFromScene() = 0;
  // Empties the scene, the list and the preview, and tells the filters.
  virtual void ClearSceneAndViews() = 0;
};

}  // namespace vexlo::mainwin
