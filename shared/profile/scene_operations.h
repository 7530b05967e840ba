#pragma once
// The studio's profile operations without their dialogs and prompts: the window code asks
// the user, then calls these with the chosen path.

#include <string>

#include "layer_records.h"
#include "profile_io.h"
#include "scene_records.h"

namespace vexlo {

// At start: the current profile, else the default profile in PROGRAMDIRECTORY, read into the
// (empty) scene. True when the file was read to the end.
bool LoadCurrentProfile(StudioScene& scene, const std::wstring& programDirectory,
                        CameraLayerInfo& cameraBlock);

enum class DialogLoadResult {
  Loaded,      // read to the end; "Current Profile" names it now
  WrongFile,   // not a ".pro" path: nothing loaded, chosen path emptied; the caller says so
  ReadFailed,  // the scene was cleared, and holds what could be read
};

// Load through the dialog, after the user chose PATH. The caller has switched the camera off
// when the scene held one, and afterwards rebuilds its lists and sends LoadProfile with the
// chosen path when that is not empty.
DialogLoadResult LoadProfileChosenInDialog(StudioScene& scene, const std::wstring& path,
                                           CameraLayerInfo& cameraBlock);

enum class SaveTarget { Profile, Temporary };

// Save to PATH (the current or the temporary profile). A successful save of the current
// profile takes the snapshot; the temporary profile leaves it alone.
bool SaveScene(StudioScene& scene, const std::wstring& path, SaveTarget target,
               const CameraLayerInfo& cameraBlock);

// Save as PATH, exactly as typed. On success PATH becomes "Current Profile", the snapshot is
// taken and the scene is no longer never-saved.
bool SaveSceneAs(StudioScene& scene, const std::wstring& path, const CameraLayerInfo& cameraBlock);

}  // namespace vexlo
