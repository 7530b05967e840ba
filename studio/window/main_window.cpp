#include "main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <mutex>

#include "app.h"
#include "layer_and_channel_dialogs.h"
#include "held_elsewhere.h"
#include "layer_list_messages.h"
#include "show_desktop.h"
#include "named_objects.h"
#include "profile_paths.h"
#include "resource.h"
#include "scene_operations.h"
#include "settings.h"
#include "skin_ids.h"
#include "startup_steps.h"
#include "zelt.h"

using namespace vexlo::mainwin;
using vexlo::audio::EndpointClass;

namespace {

// Process-wide and kept until the process ends, as the virtual cameras expect.
bool g_gameFrameReady = false;
vexlo::SharedMapping g_gameFrameInfo;
vexlo::SharedMapping g_cameraInfo;

const UINT kTaskbarCreated = AfxTaskbarCreatedMessage();
constexpr UINT kAboutCommand = 16;
constexpr UINT kPowerMessage1031 = WM_USER + 7;

}  // namespace

CCastdeckDlg::CCastdeckDlg()
    : CDialogEx(IDD_CASTDECK_DIALOG), m_addMenu(*this), m_fileMenu(*this), m_settingMenu(*this) {}

CCastdeckDlg::~CCastdeckDlg() = default;

BEGIN_MESSAGE_MAP(CCastdeckDlg, CDialogEx)
  ON_WM_CREATE()
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_SETCURSOR()
  ON_MESSAGE(WM_ENABLE, &CCastdeckDlg::OnEnableChanged)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_NCHITTEST()
  ON_WM_MOVE()
  ON_WM_CLOSE()
  ON_WM_QUERYENDSESSION()
  ON_CONTROL_RANGE(BN_CLICKED, kOutputSizeFirstItem, kOutputSizeLastItem, &CCastdeckDlg::OnOutputSize)
  ON_BN_CLICKED(IDC_CASTDECK_CLOSE, &CCastdeckDlg::OnCloseCommand)
  ON_COMMAND(ID_ADD_TEXT, &CCastdeckDlg::OnAddTextCommand)
  ON_COMMAND(ID_ADD_IMAGE, &CCastdeckDlg::OnAddImageCommand)
  ON_COMMAND(ID_ADD_SCREEN, &CCastdeckDlg::OnAddScreenCommand)
  ON_MESSAGE(WM_POWERBROADCAST, &CCastdeckDlg::AnswerZero)
  ON_MESSAGE(kPowerMessage1031, &CCastdeckDlg::AnswerZero)
  ON_MESSAGE(UM_SKIN_CLICK, &CCastdeckDlg::OnSkinClick)
  ON_MESSAGE(UM_SKIN_REDRAW, &CCastdeckDlg::OnSkinRedraw)
  ON_MESSAGE(UM_LAYER_SELECTED, &CCastdeckDlg::OnLayerSelected)
  ON_MESSAGE(UM_PREVIEW_PICK, &CCastdeckDlg::OnPreviewPick)
  ON_MESSAGE(UM_LAYER_OPEN, &CCastdeckDlg::OnLayerOpen)
  ON_MESSAGE(UM_LAYER_MOVED, &CCastdeckDlg::OnLayerMoved)
  ON_MESSAGE(UM_LAYER_VISIBILITY, &CCastdeckDlg::OnLayerVisibility)
  ON_MESSAGE(UM_TRAY_NOTIFY, &CCastdeckDlg::OnTrayNotify)
  ON_REGISTERED_MESSAGE(kTaskbarCreated, &CCastdeckDlg::OnTaskbarCreated)
  ON_MESSAGE(UM_COPY_SCENE, &CCastdeckDlg::OnCopyScene)
  ON_MESSAGE(UM_PROFILE_NOT_LOADED, &CCastdeckDlg::OnProfileNotLoaded)
  ON_MESSAGE(UM_ENCODER_NOTICE, &CCastdeckDlg::OnEncoderNotice)
  ON_MESSAGE(WM_ACTIVATE, &CCastdeckDlg::OnActivateChanged)
  ON_MESSAGE(WM_HOTKEY, &CCastdeckDlg::OnHotKey)
END_MESSAGE_MAP()

// ---------------------------------------------------------------- set-up

int CCastdeckDlg::OnCreate(LPCREATESTRUCT create) {
  const int result = CDialogEx::OnCreate(create);
  for (size_t i = 0; i < m_outputSizes.size(); ++i) {
    const OutputSizeButton& spec = OutputSizeButtons()[i];
    CImageRadio& radio = m_outputSizes[i];
    radio.JoinGroup(kOutputSizeRadioGroup);
    radio.SetImages(spec.images[0], spec.images[1], spec.images[2], spec.images[3], spec.images[3], spec.images[3]);
    radio.m_bNotifyMainWnd = true;
    radio.m_imageRect = kOutputSizeImageRect;
    if (std::find(m_composedChildren.begin(), m_composedChildren.end(), &radio) == m_composedChildren.end())
      m_composedChildren.push_back(&radio);
  }
  return result;
}

void CCastdeckDlg::DoDataExchange(CDataExchange* pDX) {
  for (size_t i = 0; i < m_outputSizes.size(); ++i) DDX_Control(pDX, OutputSizeButtons()[i].item, m_outputSizes[i]);
}

BOOL CCastdeckDlg::OnInitDialog() {
  // 1. Base initialisation, About item, icons.
  CDialogEx::OnInitDialog();
  wchar_t about[128] = {};
  if (LoadStringW(AfxGetInstanceHandle(), IDS_ABOUTBOX, about, 128) > 0) AfxAppendAboutItem(m_hWnd, kAboutCommand, about);
  m_icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  SetIcon(m_icon, TRUE);
  SetIcon(m_icon, FALSE);
  // 2. The background gives the window its size.
  m_background = LoadSkinImage(IDB_MAIN_BACKGROUND);
  if (m_background->IsLoaded()) m_windowSize = {m_background->Width(), m_background->Height()};
  // 3. Window contents while dragging.
  SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
  // 4. The drawing surface.
  CreateDrawingSurface();
  // 5. The windowless controls; the layer list is control 16.
  m_rows = vexlo::mainwin::MakeLayerRows(m_hWnd, 132, 614, 218, 84, m_scene.Layers);
  m_controls = std::make_unique<MainWindowControls>(m_hWnd, m_rows->Control());
  for (CImageControl* control : m_controls->All()) m_order.Add(control);
  AfxWatchMouseMessages();  // the controls are offered each mouse message where it happened
  // 6, 7. Shared blocks.
  SetUpGameFrame();
  SetUpCameraBlock();
  vexlo::mainwin::RegisterShowDesktopHotKey(m_hWnd);
  // 8. The preview, hidden, at its offset.
  m_preview = vexlo::mainwin::MakePreviewPane(m_scene.Layers);
  if (m_preview->Create(this))
    ::SetWindowPos(m_preview->Window(), nullptr, kPreviewOffset.x, kPreviewOffset.y, kPreviewSize.cx,
                   kPreviewSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // 9. Centred on the primary screen.
  PlaceAndShow();
  // 10, 11. Output sizes and their tooltips.
  SetUpOutputSizes();
  SetUpTooltips();
  // 12. The preview shows.
  if (HWND preview = m_preview->Window()) ::ShowWindow(preview, SW_SHOWNOACTIVATE);
  // 13. The current profile and the views built from it.
  vexlo::LoadCurrentProfile(m_scene, ProgramDirectory(), *CameraBlock());
  RebuildFromScene();
  // 14. An encoder already holding the camera gets the current profile.
  SendProfileToEncoder();
  // 15. Tray data.
  PrepareTrayData();
  // 16. Audio endpoints.
  SetUpAudio();
  // 17.
  Compose();
  return TRUE;
}

CameraLayerInfo* CCastdeckDlg::CameraBlock() const {
  static CameraLayerInfo scratch{};  // when the shared block could not be made
  auto* block = g_cameraInfo.As<CameraLayerInfo>();
  return block != nullptr ? block : &scratch;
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

void CCastdeckDlg::CreateDrawingSurface() {
  m_surface = std::make_unique<CLayeredSurface>();
  if (!m_surface->Create(m_windowSize.cx, m_windowSize.cy)) m_surface.reset();
}

void CCastdeckDlg::PlaceAndShow() {
  // The template's caption names the window; the window itself has no frame, so its client
  // area is the whole skin.
  ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
  ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, WS_EX_LAYERED);
  SetWindowPos(nullptr, (GetSystemMetrics(SM_CXSCREEN) - m_windowSize.cx) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - m_windowSize.cy) / 2, m_windowSize.cx, m_windowSize.cy,
               SWP_NOZORDER | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

void CCastdeckDlg::SetUpOutputSizes() {
  const auto stored = vexlo::settings::OutputResolutionFromSetting(vexlo::settings::OutputResolutionSetting());
  m_outputSizeIndex = stored ? static_cast<int>(*stored) : -1;
  for (size_t i = 0; i < m_outputSizes.size(); ++i) {
    const OutputSizeButton& spec = OutputSizeButtons()[i];
    if (static_cast<int>(i) == m_outputSizeIndex) m_outputSizes[i].SetCheck(1);
    m_outputSizes[i].MoveWindow(spec.x, spec.y, kOutputSizeImageRect.right, kOutputSizeImageRect.bottom);
  }
  const bool hd = m_outputSizeIndex >= 0 && OutputSizeButtons()[static_cast<size_t>(m_outputSizeIndex)].highDefinition;
  m_controls->CheckBox(kHdIndicator)->SetCheck(hd ? 1 : 0);
  SendMessage(UM_SKIN_REDRAW);
}

void CCastdeckDlg::SetUpTooltips() {
  for (size_t i = 0; i < m_tooltips.size(); ++i) {
    m_tooltips[i].Create(this, TTS_BALLOON | TTS_NOFADE);
    m_tooltips[i].AddTool(&m_outputSizes[i], OutputSizeButtons()[i].tooltip);
    m_tooltips[i].Activate(TRUE);
  }
}

void CCastdeckDlg::SetUpAudio() {
  m_audio.EnableAll();
  m_audio.SetMute(false, EndpointClass::StereoMix);
  m_controls->Slider(kStereoMixVolume)->SetValue(m_audio.GetVolume(EndpointClass::StereoMix).value_or(0.0f));
  m_controls->Slider(kMicrophoneVolume)->SetValue(m_audio.GetVolume(EndpointClass::Microphone).value_or(0.0f));
}

void CCastdeckDlg::SendProfileToEncoder() {
  // "FME LOAD" keeps the encoder-load worker's temporary profile from crossing this send.
  try {
    vexlo::win::MutexRef fmeLoad = vexlo::FmeLoadMutex();
    std::unique_lock<vexlo::win::MutexRef> held(fmeLoad, std::defer_lock);
    held.lock();  // without "FME LOAD" there is nothing to hold
    if (vexlo::CameraHeldElsewhere())
      SendProfileToCameras(vexlo::CurrentProfilePath(ProgramDirectory()), &held);
  } catch (...) {
    // Out of memory or a failed wait: the encoder keeps its scene until the next hand-over;
    // "FME LOAD" was released on the way out.
  }
}

void CCastdeckDlg::SendProfileToCameras(const std::wstring& path,
                                        std::unique_lock<vexlo::win::MutexRef>* held) {
  if (vexlo::SendLoadProfile(m_sender, path, held) == vexlo::SendStatus::Failed)
    ReportProfileNotLoaded();
}

void CCastdeckDlg::ReportProfileNotLoaded() {
  MessageBox(L"The virtual camera could not load the scene: another program kept the "
             L"profile busy. The picture it sends may differ from this one; load the "
             L"profile again to send it once more.",
             L"VexloStreaming", MB_OK | MB_ICONWARNING);
}

LRESULT CCastdeckDlg::OnProfileNotLoaded(WPARAM, LPARAM) {
  ReportProfileNotLoaded();
  return 0;
}

std::wstring CCastdeckDlg::ProgramDirectory() const { return vexlo::ModuleDirectory(nullptr); }

const std::vector<std::wstring>& CCastdeckDlg::MenuCameraNames() const { return theApp.CameraNames(); }

// ---------------------------------------------------------------- composition

void CCastdeckDlg::Compose() {
  if (!m_surface || !m_controls) return;
  Gdiplus::Graphics* graphics = m_surface->BeginFrame();
  if (graphics == nullptr) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
  if (m_background && m_background->IsLoaded())
    graphics->DrawImage(m_background->Get(), 0, 0, m_windowSize.cx, m_windowSize.cy);
  for (CImageControl* control : m_controls->All())
    if (control != nullptr) control->Draw(*graphics);
  for (CImageWnd* child : m_composedChildren)
    if (child->m_bVisible && child->GetSafeHwnd() != nullptr) child->Draw(*graphics);
  m_rows->DrawDropMarker(*graphics);
  m_surface->Push(m_hWnd, m_blend);
}

void CCastdeckDlg::ReleaseDrawingSurface() { m_surface.reset(); }

LRESULT CCastdeckDlg::OnSkinRedraw(WPARAM, LPARAM) {
  Compose();
  return 0;
}

void CCastdeckDlg::OnPaint() {
  if (IsIconic(m_hWnd)) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client{};
    GetClientRect(&client);
    const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_icon);
    EndPaint(m_hWnd, &paint);
    return;
  }
  CDialogEx::OnPaint();
}

// ---------------------------------------------------------------- mouse

BOOL CCastdeckDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  // A modal dialog, menu or prompt disables the window, yet the system still sends it cursor
  // requests with the mouse message they came with: none of that reaches the controls, the
  // layer list or the tooltips while the window is held.
  if (!IsWindowEnabled()) return CDialogEx::OnSetCursor(window, hitTest, message);
  HWND under = window != nullptr ? window->GetSafeHwnd() : m_hWnd;
  const POINT cursor = AfxPointerOfMouseMessage(message);
  MSG relay{};
  relay.hwnd = under;
  relay.message = message;
  relay.lParam = MAKELPARAM(cursor.x, cursor.y);
  relay.time = static_cast<DWORD>(GetMessageTime());
  relay.pt = cursor;
  for (CToolTipCtrl& tip : m_tooltips)
    if (tip.GetSafeHwnd() != nullptr) tip.RelayEvent(&relay);
  POINT point = cursor;
  ::ScreenToClient(under, &point);
  const auto x = static_cast<float>(point.x), y = static_cast<float>(point.y);
  // A double click reaches the controls through its own message.
  if (message != 0 && message != WM_LBUTTONDBLCLK && m_controls) m_order.Offer(message, x, y);
  if (m_controls) {
    const CImageControl* list = m_controls->Get(kLayerList);
    const Gdiplus::RectF r = list->Rect();
    const bool over = x > r.X && x < r.X + r.Width && y > r.Y && y < r.Y + r.Height;
    if (over != m_pointerOverLayerList) {
      m_pointerOverLayerList = over;
      Compose();
    }
  }
  return CDialogEx::OnSetCursor(window, hitTest, message);
}

LRESULT CCastdeckDlg::OnEnableChanged(WPARAM enabled, LPARAM) {
  // The preview is a window of its own, which a modal dialog of this window does not disable:
  // it is held and let go with this window.
  if (m_preview)
    if (HWND preview = m_preview->Window()) ::EnableWindow(preview, enabled != 0 ? TRUE : FALSE);
  return 0;
}

LRESULT CCastdeckDlg::OnActivateChanged(WPARAM state, LPARAM) {
  const LRESULT result = Default();
  // Taking the activation back from a dialog that closed raises this window; without a
  // window manager (Wine on a bare X server) that may put it over the preview it owns.
  if (LOWORD(state) != WA_INACTIVE && m_preview)
    if (HWND preview = m_preview->Window())
      if (::IsWindowVisible(preview))
        ::SetWindowPos(preview, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return result;
}

LRESULT CCastdeckDlg::OnEncoderNotice(WPARAM, LPARAM) {
  vexlo::startup::ShowEncoderNotice(this);
  return 0;
}

void CCastdeckDlg::OnMouseMove(UINT flags, CPoint point) {
  if (!m_leaveTracking) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 1};
    m_leaveTracking = TrackMouseEvent(&track) != FALSE;
  }
  CDialogEx::OnMouseMove(flags, point);
}

void CCastdeckDlg::OnMouseLeave() {
  const bool changed = m_order.ResetAll();
  m_leaveTracking = false;
  if (changed && m_surface) Compose();
}

void CCastdeckDlg::OnLButtonDblClk(UINT flags, CPoint) {
  POINT cursor = AfxPointerOfMouseMessage(WM_LBUTTONDBLCLK);
  ScreenToClient(&cursor);
  if (m_controls) m_order.Offer(WM_LBUTTONDBLCLK, static_cast<float>(cursor.x), static_cast<float>(cursor.y));
  CDialogEx::OnLButtonDblClk(flags, CPoint(cursor.x, cursor.y));
}

LRESULT CCastdeckDlg::OnNcHitTest(CPoint point) {
  RECT client{};
  GetClientRect(&client);
  POINT origin{0, 0};
  ClientToScreen(&origin);
  OffsetRect(&client, origin.x, origin.y);
  if (InCaptionStrip(client, POINT{point.x, point.y})) return HTCAPTION;
  return CDialogEx::OnNcHitTest(point);
}

void CCastdeckDlg::OnMove(int x, int y) {
  if (m_preview)
    if (HWND preview = m_preview->Window())
      ::SetWindowPos(preview, nullptr, x + kPreviewOffset.x, y + kPreviewOffset.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CCastdeckDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- controls

void CCastdeckDlg::OnOutputSize(UINT item) {
  const auto index = OutputSizeIndex(static_cast<int>(item));
  if (!index) return;
  m_outputSizeIndex = *index;
  m_controls->CheckBox(kHdIndicator)->SetCheck(OutputSizeButtons()[static_cast<size_t>(*index)].highDefinition ? 1 : 0);
  SendMessage(UM_SKIN_REDRAW);
}

LRESULT CCastdeckDlg::OnSkinClick(WPARAM wParam, LPARAM) {
  // Control ids are 32-bit; the arrows' ids have the top bit set and come sign-extended on
  // 64-bit Windows.
  const auto id = static_cast<uint32_t>(wParam);
  if (id == kLayerListScrollUpClick || id == kLayerListScrollDownClick) {
    if (LayerListScrolls(m_scene.Layers.size())) {
      if (id == kLayerListScrollUpClick) m_rows->ScrollUp();
      else m_rows->ScrollDown();
    }
    return 0;
  }
  switch (static_cast<int>(id)) {
    case kExport:
      ExportEncoderProfile();
      break;
    case kClose:
      OnCloseCommand();
      break;
    case kAdd:
      OpenMenu(m_addMenu, Popup::AddMenu);
      break;
    case kRemove:
      RemoveSelectedLayer();
      break;
    case kMinimize:
      SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
      break;
    case kMicrophoneMute:
    case kStereoMixMute:
      OnMuteClicked(static_cast<int>(id));
      break;
    case kFileMenu:
      OpenMenu(m_fileMenu, Popup::FileMenu);
      break;
    case kHelp:
      OpenManual();
      break;
    case kMicrophoneVolume:
    case kStereoMixVolume:
      OnVolumeChanged(static_cast<int>(id));
      break;
    case kSettingMenu:
      OpenMenu(m_settingMenu, Popup::SettingMenu);
      break;
    case kChannel:
      OpenChannelDialog();
      break;
    default:
      break;
  }
  return 0;
}

void CCastdeckDlg::OnMuteClicked(int id) {
  CImageCheckBox* box = m_controls->CheckBox(id);
  const bool muted = box->GetCheck() == 0;
  box->SetCheck(muted ? 1 : 0);
  m_audio.EnableAll();
  const bool microphone = id == kMicrophoneMute;
  m_audio.SetMute(muted, microphone ? EndpointClass::Microphone : EndpointClass::StereoMix);
  m_controls->Slider(microphone ? kMicrophoneVolume : kStereoMixVolume)->SetDisabled(muted);
  Compose();
}

void CCastdeckDlg::OnVolumeChanged(int id) {
  m_audio.EnableAll();
  const bool microphone = id == kMicrophoneVolume;
  m_audio.SetVolume(m_controls->Slider(id)->m_fValue, microphone ? EndpointClass::Microphone : EndpointClass::StereoMix);
}

// ---------------------------------------------------------------- popups

void CCastdeckDlg::Hold(Popup popup) {
  m_open.set(static_cast<size_t>(popup));
  ApplyInertButtons();
}

void CCastdeckDlg::Release(Popup popup) {
  m_open.reset(static_cast<size_t>(popup));
  ApplyInertButtons();
}

void CCastdeckDlg::ApplyInertButtons() {
  if (!m_controls) return;
  m_controls->ApplyInert(InertButtons(m_open));
  Compose();
}

void CCastdeckDlg::OpenMenu(vexlo::menus::CSkinMenu& menu, Popup popup) {
  if (m_open.test(static_cast<size_t>(popup))) return;  // already open further up
  Hold(popup);
  menu.DoModal();
  Release(popup);
}

void CCastdeckDlg::OnMenuClosed(vexlo::menus::MenuKind menu) {
  using vexlo::menus::MenuKind;
  Release(menu == MenuKind::AddLayer ? Popup::AddMenu : menu == MenuKind::File ? Popup::FileMenu : Popup::SettingMenu);
}

void CCastdeckDlg::OnMenuItem(vexlo::menus::MenuKind menu, int item, bool toggled) {
  using namespace vexlo::menus;
  switch (menu) {
    case MenuKind::AddLayer:
      if (item == kAddText) AddTextLayer();
      else if (item == kAddImage) AddImageLayer();
      else if (item == kAddScreen) AddScreenLayer();
      else if (item >= kFirstCamera) AddCameraLayer(static_cast<size_t>(item - kFirstCamera));
      break;
    case MenuKind::File:
      if (item == kSave) SaveFromMenu();
      else if (item == kSaveAs) SaveAs();
      else if (item == kOpen) OpenProfileFromMenu();
      else if (item == kNew) NewScene();
      break;
    case MenuKind::Setting:
      if (item == kDesktopComposition) {
        vexlo::startup::EnableDesktopComposition(!toggled);
        SetDesktopCompositionDisabledFlag(toggled);
      } else if (item == kShowDesktop) {
        vexlo::mainwin::ToggleShowDesktop();
      }
      break;
  }
}

void CCastdeckDlg::OpenChannelDialog() {
  if (m_channelDialogOpen) return;
  m_channelDialogOpen = true;
  Hold(Popup::ChannelDialog);
  vexlo::mainwin::RunChannelDialog(this, m_channel);
  Release(Popup::ChannelDialog);
  m_channelDialogOpen = false;
}

LRESULT CCastdeckDlg::OnHotKey(WPARAM id, LPARAM) {
  if (static_cast<int>(id) == vexlo::mainwin::kShowDesktopHotKeyId) vexlo::mainwin::ToggleShowDesktop();
  return 0;
}

LRESULT CCastdeckDlg::OnCopyScene(WPARAM, LPARAM lParam) {
  auto* copy = reinterpret_cast<vexlo::SceneCopy*>(lParam);
  if (copy == nullptr) return 0;
  copy->layers = m_scene.Layers;
  copy->cameraName = m_scene.CameraName;
  copy->cameraBlock = *CameraBlock();
  return 1;
}
