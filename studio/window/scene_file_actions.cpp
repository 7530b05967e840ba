#include "afx.h"  // first: the system headers define macros that clash with its names

#include "scene_file_actions.h"

#include "held_elsewhere.h"
#include "profile_paths.h"
#include "scene_operations.h"
#include "unsaved_changes.h"
#include "warning_dlg.h"
#include "workers.h"

namespace vexlo::mainwin {

namespace {
constexpr wchar_t kCaption[] = L"VexloStreaming";
constexpr wchar_t kWrongProfileText[] = L"Please select the correct profile file...(*.pro).";
constexpr wchar_t kNotLoadedText[] =
    L"The virtual camera could not load the scene: another program kept the profile busy. The picture it "
    L"sends may differ from this one; load the profile again to send it once more.";
constexpr wchar_t kSaveTitle[] = L"Save Profile";
constexpr wchar_t kProfileFilter[] = L"(*.pro)|*.pro||";

// Runs DIALOG modally with the buttons a file dialog holds held.
INT_PTR RunFileDialog(CFileDialog& dialog, PopupHolds& popups) {
  const PopupHold hold = popups.Hold(Popup::FileDialog);
  return dialog.DoModal();
}
}  // namespace

void SceneFileActions::LoadCurrent() {
  LoadCurrentProfile(c_.scene, c_.programDirectory, c_.cameraBlock);
  c_.views.RebuildFromScene();
}

bool SceneFileActions::HasUnsavedChanges() {
  if (c_.storeSettings) c_.storeSettings();
  return vexlo::HasUnsavedChanges(c_.scene.Layers, c_.scene.Snapshot);
}

bool SceneFileActions::AskToSaveChanges() {
  const PopupHold hold = c_.popups.Hold(Popup::UnsavedPrompt);
  CWarningDlg prompt(c_.dialogParent);
  return prompt.DoModal() == IDOK;
}

void SceneFileActions::Save() {
  if (c_.scene.NeverSaved) {
    SaveAs();
    return;
  }
  SaveScene(c_.scene, CurrentProfilePath(c_.programDirectory), SaveTarget::Profile, c_.cameraBlock);
}

bool SceneFileActions::SaveAs() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::wstring suggested = SuggestedProfileName(now);
  CFileDialog dialog(FALSE, nullptr, suggested.c_str(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, nullptr,
                     c_.dialogParent);
  dialog.SetTitle(kSaveTitle);
  dialog.SetInitialFolder(c_.programDirectory.c_str());
  if (RunFileDialog(dialog, c_.popups) != IDOK) return false;
  return SaveSceneAs(c_.scene, dialog.GetPathName(), c_.cameraBlock);
}

void SceneFileActions::Open() {
  if (HasUnsavedChanges() && AskToSaveChanges()) SaveAs();
  const std::wstring preset = DefaultProfilePath(c_.programDirectory);
  CFileDialog dialog(TRUE, nullptr, preset.c_str(), OFN_HIDEREADONLY, kProfileFilter, c_.dialogParent);
  // Only a file this Open read is sent to the filters: a cancelled dialog sends nothing.
  if (RunFileDialog(dialog, c_.popups) != IDOK) return;
  const std::wstring path = dialog.GetPathName();
  if (!IsProfilePathAccepted(path)) {
    c_.scene.ChosenProfilePath.clear();
    c_.dialogParent->MessageBox(kWrongProfileText, kCaption, MB_OK);
    return;
  }
  c_.views.ClearSceneAndViews();
  const DialogLoadResult result = LoadProfileChosenInDialog(c_.scene, path, c_.cameraBlock);
  if (result == DialogLoadResult::Loaded) c_.views.RebuildFromScene();
  if (c_.scene.ChosenProfilePath.empty()) return;
  SendToCameras(c_.scene.ChosenProfilePath);
}

void SceneFileActions::New() {
  if (HasUnsavedChanges() && AskToSaveChanges()) SaveAs();
  c_.views.ClearSceneAndViews();
  StartNewScene(c_.scene);
}

void SceneFileActions::OfferToSaveBeforeClose() {
  if (HasUnsavedChanges() && AskToSaveChanges()) Save();
}

void SceneFileActions::SendCurrentToEncoder() {
  // "FME LOAD" keeps the encoder-load worker's temporary profile from crossing this send.
  try {
    win::MutexRef fmeLoad = FmeLoadMutex();
    std::unique_lock<win::MutexRef> held(fmeLoad, std::defer_lock);
    held.lock();  // without "FME LOAD" there is nothing to hold
    if (CameraHeldElsewhere()) SendToCameras(CurrentProfilePath(c_.programDirectory), &held);
  } catch (...) {
    // Out of memory or a failed wait: the encoder keeps its scene until the next hand-over;
    // "FME LOAD" was released on the way out.
  }
}

void SceneFileActions::SendToCameras(const std::wstring& path, std::unique_lock<win::MutexRef>* held) {
  if (SendLoadProfile(c_.sender, path, held) == SendStatus::Failed) ReportNotLoaded();
}

void SceneFileActions::ReportNotLoaded() {
  c_.dialogParent->MessageBox(kNotLoadedText, kCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace vexlo::mainwin
