#include "scene_operations.h"

#include "profile_paths.h"

namespace vexlo {

bool LoadCurrentProfile(StudioScene& scene, const std::wstring& programDirectory,
                        CameraLayerInfo& cameraBlock) {
  return ReadProfileIntoScene(CurrentProfilePath(programDirectory), ProfileAccess::Read, scene,
                              cameraBlock);
}

DialogLoadResult LoadProfileChosenInDialog(StudioScene& scene, const std::wstring& path,
                                           CameraLayerInfo& cameraBlock) {
  scene.ChosenProfilePath = path;
  if (!IsProfilePathAccepted(path)) {
    scene.ChosenProfilePath.clear();
    return DialogLoadResult::WrongFile;
  }
  ClearScene(scene);
  if (!ReadProfileIntoScene(path, ProfileAccess::ReadWrite, scene, cameraBlock)) {
    return DialogLoadResult::ReadFailed;
  }
  StoreCurrentProfilePath(path);
  scene.NeverSaved = false;
  return DialogLoadResult::Loaded;
}

bool SaveScene(StudioScene& scene, const std::wstring& path, SaveTarget target,
               const CameraLayerInfo& cameraBlock) {
  if (!WriteProfileFile(path, scene.Layers, scene.CameraName, cameraBlock)) return false;
  if (target == SaveTarget::Profile) TakeSnapshot(scene);
  return true;
}

bool SaveSceneAs(StudioScene& scene, const std::wstring& path, const CameraLayerInfo& cameraBlock) {
  if (!SaveScene(scene, path, SaveTarget::Profile, cameraBlock)) return false;
  StoreCurrentProfilePath(path);
  scene.NeverSaved = false;
  return true;
}

}  // namespace vexlo
