#pragma once
// The main window's scene-file actions: save, save as, open and new, the unsaved-changes
// state with its prompt before an action that would lose changes, and handing a saved scene
// to the virtual cameras. "Save the changed scene?" is asked here and nowhere else.

#include <functional>
#include <mutex>
#include <string>

#include "command_channel.h"
#include "named_mutex.h"
#include "popup_hold.h"
#include "scene_records.h"
#include "scene_views.h"

class CWnd;

namespace vexlo::mainwin {

// What the scene-file actions work on, handed over by the window.
struct SceneFileContext {
  CWnd* dialogParent;  // owns the file dialogs, the prompt and the messages
  StudioScene& scene;
  CommandSender& sender;
  SceneViews& views;
  PopupHolds& popups;
  CameraLayerInfo& cameraBlock;
  std::wstring programDirectory;
  // Runs before the scene is compared with what was saved: the window stores its settings.
  std::function<void()> storeSettings;
};

class SceneFileActions {
 public:
  explicit SceneFileActions(SceneFileContext context) : c_(std::move(context)) {}

  // The current profile of the program's folder into the scene and the views (start-up).
  void LoadCurrent();
  void Save();
  // The save dialog, then the scene into the chosen file; false when cancelled or not saved.
  bool SaveAs();
  void Open();
  void New();
  // At close: when the scene changed, asks and saves when the user says so.
  void OfferToSaveBeforeClose();

  // An encoder that holds the camera already gets the current profile (start-up).
  void SendCurrentToEncoder();
  // Sends LoadProfile for PATH (releasing HELD, the hold of "FME LOAD", once sent) and tells
  // the user when a camera could not load it.
  void SendToCameras(const std::wstring& path, std::unique_lock<win::MutexRef>* held = nullptr);
  // A camera could not load the scene handed to it: says so.
  void ReportNotLoaded();

 private:
  bool HasUnsavedChanges();
  // The unsaved-changes prompt; true when the user confirmed saving.
  bool AskToSaveChanges();

  SceneFileContext c_;
};

}  // namespace vexlo::mainwin
