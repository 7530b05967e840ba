#pragma once
// CCastdeckDlg, the studio's main window. For now a plain dialog that does the set-up the
// rest of the program relies on (the game-frame block and capture region, the camera block,
// the current profile, the hand-over to an encoder already running) and the two ways of
// closing; the skinned content comes on top of it.

#include "afx.h"
#include "scene_records.h"
#include "workers.h"

// Sent by the encoder-load worker: lParam points to a vexlo::SceneCopy to fill with the
// scene as it stands; answers 1 when filled.
inline constexpr UINT UM_COPY_SCENE = WM_USER + 40;

class CCastdeckDlg : public CDialogEx {
 public:
  CCastdeckDlg();

  BOOL OnInitDialog() override;
  // Enter and Escape do not close the studio.
  void OnOK() override {}
  void OnCancel() override {}

  const vexlo::StudioScene& Scene() const { return m_scene; }

 protected:
  void OnClose();
  void OnCloseButton();
  LRESULT OnCopyScene(WPARAM, LPARAM lParam);

 private:
  void SetUpGameFrame();
  void SetUpCameraBlock();
  void LoadScene();
  void SendProfileToEncoder();
  // The steps both close paths share.
  void CloseSequence();

  vexlo::StudioScene m_scene;

  DECLARE_MESSAGE_MAP()
};
