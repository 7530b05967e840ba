// The main window's profile operations: save, save as, open and new, with the
// unsaved-changes prompt before the ones that would lose changes.

#include "app.h"
#include "main_window.h"
#include "profile_paths.h"
#include "scene_operations.h"
#include "settings.h"
#include "unsaved_changes.h"
#include "warning_dlg.h"

using namespace vexlo::mainwin;

namespace {
constexpr wchar_t kWrongProfileText[] = L"Please select the correct profile file...(*.pro).";
constexpr wchar_t kWrongProfileCaption[] = L"VexloStreaming";
constexpr wchar_t kSaveTitle[] = L"Save Profile";
constexpr wchar_t kProfileFilter[] = L"(*.pro)|*.pro||";
}  // namespace

bool CCastdeckDlg::HasUnsavedChanges() {
  if (m_outputSizeIndex >= 0)
    vexlo::settings::StoreOutputResolution(static_cast<vexlo::settings::OutputResolution>(m_outputSizeIndex));
  return vexlo::HasUnsavedChanges(m_scene.Layers, m_scene.Snapshot);
}

bool CCastdeckDlg::AskToSaveChanges() {
  Hold(Popup::UnsavedPrompt);
  CWarningDlg prompt(this);
  const INT_PTR answer = prompt.DoModal();
  Release(Popup::UnsavedPrompt);
  return answer == IDOK;
}

void CCastdeckDlg::SaveFromMenu() {
  if (m_scene.NeverSaved) {
    SaveAs();
    return;
  }
  vexlo::SaveScene(m_scene, vexlo::CurrentProfilePath(ProgramDirectory()), vexlo::SaveTarget::Profile, *CameraBlock());
}

bool CCastdeckDlg::SaveAs() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::wstring suggested = vexlo::SuggestedProfileName(now);
  CFileDialog dialog(FALSE, nullptr, suggested.c_str(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, nullptr, this);
  dialog.SetTitle(kSaveTitle);
  const std::wstring folder = ProgramDirectory();
  dialog.SetInitialFolder(folder.c_str());
  Hold(Popup::FileDialog);
  const INT_PTR answer = dialog.DoModal();
  Release(Popup::FileDialog);
  if (answer != IDOK) return false;
  return vexlo::SaveSceneAs(m_scene, dialog.GetPathName(), *CameraBlock());
}

void CCastdeckDlg::OpenProfileFromMenu() {
  if (HasUnsavedChanges() && AskToSaveChanges()) SaveAs();
  const std::wstring preset = vexlo::DefaultProfilePath(ProgramDirectory());
  CFileDialog dialog(TRUE, nullptr, preset.c_str(), OFN_HIDEREADONLY, kProfileFilter, this);
  Hold(Popup::FileDialog);
  const INT_PTR answer = dialog.DoModal();
  Release(Popup::FileDialog);
  // Only a file this Open read is sent to the filters: a cancelled dialog sends nothing.
  if (answer != IDOK) return;
  const std::wstring path = dialog.GetPathName();
  if (!vexlo::IsProfilePathAccepted(path)) {
    m_scene.ChosenProfilePath.clear();
    MessageBox(kWrongProfileText, kWrongProfileCaption, MB_OK);
    return;
  }
  ClearSceneAndViews();
  const vexlo::DialogLoadResult result = vexlo::LoadProfileChosenInDialog(m_scene, path, *CameraBlock());
  if (result == vexlo::DialogLoadResult::Loaded) RebuildFromScene();
  if (m_scene.ChosenProfilePath.empty()) return;
  SendProfileToCameras(m_scene.ChosenProfilePath);
}

void CCastdeckDlg::NewScene() {
  if (HasUnsavedChanges() && AskToSaveChanges()) SaveAs();
  ClearSceneAndViews();
  vexlo::StartNewScene(m_scene);
}
