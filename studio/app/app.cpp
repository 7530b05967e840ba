#include "app.h"

#include <commctrl.h>

#include "camera_devices.h"
#include "main_window.h"
#include "profile_paths.h"
#include "resource.h"
#include "scoped_handle.h"
#include "startup_steps.h"

namespace {
constexpr wchar_t kAlreadyRunning[] = L"Vexlo Streaming is already running.";
constexpr DWORD kCopySceneTimeoutMs = 10000;
}  // namespace

CCastdeckApp theApp;

CCastdeckApp::CCastdeckApp() = default;

bool CCastdeckApp::TakeInstanceMutex() {
  if (vexlo::win::UniqueHandle(
          OpenMutexW(MUTEX_ALL_ACCESS, FALSE, vexlo::names::kStudioInstanceMutex))) {
    AfxMessageBox(kAlreadyRunning, MB_OK);
    return false;
  }
  // Never closed: it marks the running studio until the process ends.
  CreateMutexW(nullptr, TRUE, vexlo::names::kStudioInstanceMutex);
  return true;
}

void CCastdeckApp::StartWorkers() {
  m_keepAliveContext.graph = &m_keepAlive;
  m_keepAliveContext.filterMonitorEvent = m_filterMonitorEvent.Get();
  m_encoderLoadContext.streamMonitorEvent = m_streamMonitorEvent.Get();
  m_encoderLoadContext.programDirectory = vexlo::ModuleDirectory(nullptr);
  m_encoderLoadContext.copyScene = [this] { return CopySceneFromMainWindow(); };
  m_encoderLoadContext.reportNotLoaded = [this] {
    if (HWND window = m_mainWindow.load()) PostMessageW(window, UM_PROFILE_NOT_LOADED, 0, 0);
  };
  for (LPTHREAD_START_ROUTINE worker : {&vexlo::KeepAliveWorker, &vexlo::EncoderLoadWorker}) {
    void* context = worker == &vexlo::KeepAliveWorker ? static_cast<void*>(&m_keepAliveContext)
                                                      : static_cast<void*>(&m_encoderLoadContext);
    // Both run for the life of the process: nothing waits for their end.
    const vexlo::win::UniqueHandle thread(CreateThread(nullptr, 0, worker, context, 0, nullptr));
  }
}

void CCastdeckApp::OpenCommandObjects() {
  m_commandEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kModifyLayerEvent));
  m_setIdEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kSetIdEvent));
  m_modifyLayer = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kModifyLayerInfo, vexlo::kModifyLayerBlockSize);
}

std::optional<vexlo::SceneCopy> CCastdeckApp::CopySceneFromMainWindow() {
  // Before the main window exists there is no scene yet; its set-up then sends the current
  // profile itself when an encoder holds the camera.
  HWND window = m_mainWindow.load();
  if (window == nullptr) return std::nullopt;
  vexlo::SceneCopy copy;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, UM_COPY_SCENE, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL,
                           kCopySceneTimeoutMs, &answer) ||
      answer != 1)
    return std::nullopt;
  return copy;
}

BOOL CCastdeckApp::InitInstance() {
  // The check runs first, as it always has; its notice needs GDI+ and the main window, over
  // which it opens, and the studio goes on whatever the user answers.
  const bool encoderNoticeDue = vexlo::startup::EncoderNoticeDue();

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CWinApp::InitInstance();

  if (!TakeInstanceMutex()) return FALSE;
  vexlo::startup::EnableDesktopComposition(false);
  m_fontFamilies = vexlo::startup::ListFontFamilies();
  vexlo::startup::RegisterFilterModules();
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);

  m_filterMonitorEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kVcsMonitorEvent));
  m_streamMonitorEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kStreamMonitorEvent));
  StartWorkers();
  m_cameraNames = vexlo::devices::ListCameras(vexlo::devices::CreateDeviceEnumerator().Get());
  OpenCommandObjects();

  // The framework's control container and shell manager have nothing to do in our
  // framework; its registry key is only recorded.
  SetRegistryKey(L"Local AppWizard-Generated Applications");

  auto* mainWindow = new CCastdeckDlg(MainWindowServices{m_fontFamilies, m_cameraNames, m_cameraGraph});
  m_pMainWnd = mainWindow;
  if (mainWindow->Create(IDD_CASTDECK_DIALOG, nullptr)) {
    m_mainWindow = mainWindow->GetSafeHwnd();
    if (encoderNoticeDue) ::PostMessageW(mainWindow->GetSafeHwnd(), UM_ENCODER_NOTICE, 0, 0);
    mainWindow->RunModalLoop();
  }
  m_mainWindow = nullptr;
  TearDown(mainWindow);
  return FALSE;
}

void CCastdeckApp::TearDown(CCastdeckDlg* mainWindow) {
  m_cameraGraph.Close();
  {
    std::lock_guard<std::mutex> lock(m_keepAlive.lock);
    vexlo::ReleaseKeepAliveGraph(m_keepAlive);
  }
  CoUninitialize();
  m_pMainWnd = nullptr;
  delete mainWindow;
}
