#pragma once
// CCastdeckApp, the studio's application object: the process-wide set-up before the main
// window, the main window's life, and the teardown after it.

#include "afx.h"  // first: the system headers below define macros that clash with its names

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <atomic>
#include <string>
#include <vector>

#include "camera_graph.h"
#include "keepalive_graph.h"
#include "named_objects.h"
#include "workers.h"

class CCastdeckApp : public CWinApp {
 public:
  CCastdeckApp();

  // Runs the whole program; returns FALSE so the framework ends the process afterwards.
  BOOL InitInstance() override;

  // What the main window needs of the process is handed to it at construction
  // (MainWindowServices); it never reaches this object.

 private:
  bool TakeInstanceMutex();
  void StartWorkers();
  void OpenCommandObjects();
  // The scene, copied on the user-interface thread; for the encoder-load worker.
  std::optional<vexlo::SceneCopy> CopySceneFromMainWindow();
  void TearDown(class CCastdeckDlg* mainWindow);

  // The keep-alive graph; the keep-alive worker builds and tears it down.
  vexlo::KeepAliveGraph m_keepAlive;
  // The camera capture graph that feeds the camera layer (driven by the main window,
  // released at teardown).
  vexlo::devices::CameraGraph m_cameraGraph;
  vexlo::win::UniqueHandle m_filterMonitorEvent;
  vexlo::win::UniqueHandle m_streamMonitorEvent;
  std::vector<std::wstring> m_fontFamilies;
  std::vector<std::wstring> m_cameraNames;
  vexlo::win::UniqueHandle m_commandEvent;
  vexlo::win::UniqueHandle m_setIdEvent;
  vexlo::SharedMapping m_modifyLayer;
  std::atomic<HWND> m_mainWindow{nullptr};
  vexlo::KeepAliveWorkerContext m_keepAliveContext;
  vexlo::EncoderLoadWorkerContext m_encoderLoadContext;
};

extern CCastdeckApp theApp;
