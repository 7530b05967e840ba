#include "castdeck_dlg.h"

#include <mutex>

#include "command_channel.h"
#include "held_elsewhere.h"
#include "named_objects.h"
#include "profile_paths.h"
#include "resource.h"
#include "scene_operations.h"
#include "startup_steps.h"
#include "zelt.h"

namespace {

// Process-wide and kept until the process ends, as the virtual cameras expect.
bool g_gameFrameReady = false;
vexlo::SharedMapping g_gameFrameInfo;
vexlo::SharedMapping g_cameraInfo;

CameraLayerInfo* CameraBlock() { return g_cameraInfo.As<CameraLayerInfo>(); }

}  // namespace

CCastdeckDlg::CCastdeckDlg() : CDialogEx(IDD_CASTDECK_DIALOG) {}

BEGIN_MESSAGE_MAP(CCastdeckDlg, CDialogEx)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_CASTDECK_CLOSE, &CCastdeckDlg::OnCloseButton)
  ON_MESSAGE(UM_COPY_SCENE, &CCastdeckDlg::OnCopyScene)
END_MESSAGE_MAP()

BOOL CCastdeckDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetUpGameFrame();
  SetUpCameraBlock();
  RECT rect{};
  GetWindowRect(&rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  SetWindowPos(nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
  LoadScene();
  SendProfileToEncoder();
  return TRUE;
}

void CCastdeckDlg::SetUpGameFrame() {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (!g_gameFrameReady) {
    g_gameFrameInfo = vexlo::SharedMapping::CreateOrOpen(vexlo::names::kGameFrameInfo, vexlo::kGameFrameInfoSize);
    if (auto* frame = g_gameFrameInfo.As<CVideoFrame>()) {
      uint8_t* pixels = nullptr;
      g_gameFrameReady = frame->CreateSharedPixel(&pixels, screenWidth, screenHeight,
                                                  vexlo::names::kGamePixels, 60, 4, 4);
      if (g_gameFrameReady) CShared::HookCBT_Install();
    }
  }
  SetCaptureRegionFallback(sg_Shared, screenWidth, screenHeight);
}

void CCastdeckDlg::SetUpCameraBlock() {
  g_cameraInfo = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kCameraInfo, vexlo::kCameraInfoSize);
}

void CCastdeckDlg::LoadScene() {
  CameraLayerInfo scratch{};
  CameraLayerInfo* camera = CameraBlock() ? CameraBlock() : &scratch;
  vexlo::LoadCurrentProfile(m_scene, vexlo::ModuleDirectory(nullptr), *camera);
}

void CCastdeckDlg::SendProfileToEncoder() {
  // "FME LOAD" keeps the encoder-load worker's temporary profile from crossing this send.
  try {
    vexlo::win::MutexRef fmeLoad = vexlo::FmeLoadMutex();
    std::unique_lock<vexlo::win::MutexRef> held(fmeLoad, std::defer_lock);
    if (fmeLoad) held.lock();
    if (vexlo::CameraHeldElsewhere()) {
      LoadProfileArgs args{};
      if (vexlo::MakeLoadProfileArgs(vexlo::CurrentProfilePath(vexlo::ModuleDirectory(nullptr)), args))
        vexlo::CommandSender().Send(LayerCommand::LoadProfile, args);
    }
  } catch (...) {
    // Out of memory or a failed wait: the encoder keeps its scene until the next hand-over;
    // "FME LOAD" was released on the way out.
  }
}

LRESULT CCastdeckDlg::OnCopyScene(WPARAM, LPARAM lParam) {
  auto* copy = reinterpret_cast<vexlo::SceneCopy*>(lParam);
  if (copy == nullptr) return 0;
  copy->layers = m_scene.Layers;
  copy->cameraName = m_scene.CameraName;
  if (CameraBlock()) copy->cameraBlock = *CameraBlock();
  return 1;
}

void CCastdeckDlg::CloseSequence() {
  // The unsaved-changes prompt, the drawing surface and the layer dialogs come with the
  // skinned window.
  vexlo::startup::EnableDesktopComposition(true);
}

void CCastdeckDlg::OnCloseButton() {
  CloseSequence();
  PostQuitMessage(0);
}

void CCastdeckDlg::OnClose() {
  // A close from the system ends the process here, without the application's teardown.
  CloseSequence();
  TerminateProcess(GetCurrentProcess(), 2);
}
