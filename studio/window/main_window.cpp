#include "main_window.h"

#include <commctrl.h>

#include <algorithm>

#include "layer_list_messages.h"
#include "profile_paths.h"
#include "resource.h"
#include "settings.h"
#include "shared_blocks.h"
#include "show_desktop.h"
#include "skin_ids.h"
#include "startup_steps.h"
#include "workers.h"
#include "zelt.h"

using namespace vexlo::mainwin;
using vexlo::audio::EndpointClass;

namespace {

const UINT kTaskbarCreated = AfxTaskbarCreatedMessage();
constexpr UINT kAboutCommand = 16;
constexpr UINT kPowerMessage1031 = WM_USER + 7;
// Where the layer list sits in the window.
constexpr float kLayerListX = 132, kLayerListY = 614, kLayerListWidth = 218, kLayerListHeight = 84;

}  // namespace

CCastdeckDlg::CCastdeckDlg(MainWindowServices services)
    : CDialogEx(IDD_CASTDECK_DIALOG),
      m_services(services),
      m_cameraBlock(vexlo::studio::SharedBlocks::OfProcess().CameraOrScratch()),
      m_addMenu(*this),
      m_fileMenu(*this),
      m_settingMenu(*this) {}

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
  CDialogEx::OnInitDialog();
  AddAboutItemAndIcons();
  TakeSizeFromBackground();
  SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);  // contents while dragging
  CreateDrawingSurface();
  CreateWindowlessControls();
  SetUpGameFrame();
  RegisterShowDesktopHotKey(m_hWnd);
  CreatePreviewAtItsOffset();
  CreateActions();
  PlaceAndShow();
  SetUpOutputSizes();
  SetUpTooltips();
  ShowPreview();
  m_files->LoadCurrent();
  m_files->SendCurrentToEncoder();
  SetUpAudio();
  Compose();
  return TRUE;
}

void CCastdeckDlg::AddAboutItemAndIcons() {
  wchar_t about[128] = {};
  if (LoadStringW(AfxGetInstanceHandle(), IDS_ABOUTBOX, about, 128) > 0) AfxAppendAboutItem(m_hWnd, kAboutCommand, about);
  m_icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  SetIcon(m_icon, TRUE);
  SetIcon(m_icon, FALSE);
}

void CCastdeckDlg::TakeSizeFromBackground() {
  m_background = LoadSkinImage(IDB_MAIN_BACKGROUND);
  if (m_background->IsLoaded()) m_windowSize = {m_background->Width(), m_background->Height()};
}

void CCastdeckDlg::CreateDrawingSurface() {
  m_surface = std::make_unique<CLayeredSurface>();
  if (!m_surface->Create(m_windowSize.cx, m_windowSize.cy)) m_surface.reset();
}

void CCastdeckDlg::CreateWindowlessControls() {
  m_rows = MakeLayerRows(m_hWnd, kLayerListX, kLayerListY, kLayerListWidth, kLayerListHeight, m_scene.Layers);
  m_controls = std::make_unique<MainWindowControls>(m_hWnd, m_rows->Control());
  for (CImageControl* control : m_controls->All()) m_order.Add(control);
  AfxWatchMouseMessages();  // the controls are offered each mouse message where it happened
}

void CCastdeckDlg::SetUpGameFrame() {
  // The game-frame block and its pixels are process-wide and kept until the process ends, as
  // the virtual cameras expect.
  static bool gameFrameReady = false;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (!gameFrameReady) {
    if (auto* frame = vexlo::studio::SharedBlocks::OfProcess().GameFrameInfo().As<CVideoFrame>()) {
      uint8_t* pixels = nullptr;
      gameFrameReady = frame->CreateSharedPixel(&pixels, screenWidth, screenHeight, vexlo::names::kGamePixels, 60, 4, 4);
      if (gameFrameReady) CShared::HookCBT_Install();
    }
  }
  SetCaptureRegionFallback(sg_Shared, screenWidth, screenHeight);
}

void CCastdeckDlg::CreatePreviewAtItsOffset() {
  m_preview = MakePreviewPane(m_scene.Layers);
  if (m_preview->Create(this))
    ::SetWindowPos(m_preview->Window(), nullptr, kPreviewOffset.x, kPreviewOffset.y, kPreviewSize.cx, kPreviewSize.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCastdeckDlg::CreateActions() {
  auto recompose = [this] { Compose(); };
  m_layers = std::make_unique<LayerActions>(LayerActionsContext{
      this, m_scene, m_sender, *m_rows, *m_preview, m_popups, m_services.cameraGraph, m_services.cameraNames,
      m_services.fontFamilies, m_cameraBlock, recompose});
  m_files = std::make_unique<SceneFileActions>(SceneFileContext{
      this, m_scene, m_sender, *m_layers, m_popups, m_cameraBlock, ProgramDirectory(), [this] {
        if (m_outputSizeIndex >= 0)
          vexlo::settings::StoreOutputResolution(static_cast<vexlo::settings::OutputResolution>(m_outputSizeIndex));
      }});
  m_channelAndExport = std::make_unique<ChannelAndExportActions>(this, m_popups, m_audio);
  m_tray = std::make_unique<TrayAndShell>(m_hWnd, m_icon, [this] { return PreviewWindow(); }, recompose);
}

void CCastdeckDlg::PlaceAndShow() {
  // The template's caption names the window; the window itself has no frame, so its client
  // area is the whole skin. Centred on the primary screen.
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

void CCastdeckDlg::ShowPreview() {
  if (HWND preview = PreviewWindow()) ::ShowWindow(preview, SW_SHOWNOACTIVATE);
}

void CCastdeckDlg::SetUpAudio() {
  m_audio.EnableAll();
  m_audio.SetMute(false, EndpointClass::StereoMix);
  m_controls->Slider(kStereoMixVolume)->SetValue(m_audio.GetVolume(EndpointClass::StereoMix).value_or(0.0f));
  m_controls->Slider(kMicrophoneVolume)->SetValue(m_audio.GetVolume(EndpointClass::Microphone).value_or(0.0f));
}

LRESULT CCastdeckDlg::OnProfileNotLoaded(WPARAM, LPARAM) {
  if (m_files) m_files->ReportNotLoaded();
  return 0;
}

std::wstring CCastdeckDlg::ProgramDirectory() const { return vexlo::ModuleDirectory(nullptr); }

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

// ---------------------------------------------------------------- mouse and keys

BOOL CCastdeckDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  // A modal dialog, menu or prompt disables the window, yet the system still sends it cursor
  // requests with the mouse message they came with: none of that reaches the controls, the
  // layer list or the tooltips while the window is held.
  if (!IsWindowEnabled()) return CDialogEx::OnSetCursor(window, hitTest, message);
  if (!m_controls) return CDialogEx::OnSetCursor(window, hitTest, message);
  HWND under = window != nullptr ? window->GetSafeHwnd() : m_hWnd;
  const CWindowlessHost::MessagePoint point = CWindowlessHost::PointOfMouseMessage(under, message);
  MSG relay{};
  relay.hwnd = under;
  relay.message = message;
  relay.lParam = MAKELPARAM(point.screen.x, point.screen.y);
  relay.time = static_cast<DWORD>(GetMessageTime());
  relay.pt = point.screen;
  for (CToolTipCtrl& tip : m_tooltips)
    if (tip.GetSafeHwnd() != nullptr) tip.RelayEvent(&relay);
  // A double click reaches the controls through its own message.
  m_order.OfferCursorRequest(message, point, true);
  const auto x = static_cast<float>(point.client.x), y = static_cast<float>(point.client.y);
  {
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
  if (HWND preview = PreviewWindow()) ::EnableWindow(preview, enabled != 0 ? TRUE : FALSE);
  return 0;
}

LRESULT CCastdeckDlg::OnActivateChanged(WPARAM state, LPARAM) {
  const LRESULT result = Default();
  // Taking the activation back from a dialog that closed raises this window; without a
  // window manager (Wine on a bare X server) that may put it over the preview it owns.
  if (LOWORD(state) != WA_INACTIVE)
    if (HWND preview = PreviewWindow())
      if (::IsWindowVisible(preview))
        ::SetWindowPos(preview, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return result;
}

LRESULT CCastdeckDlg::OnEncoderNotice(WPARAM, LPARAM) {
  vexlo::startup::ShowEncoderNotice(this);
  return 0;
}

void CCastdeckDlg::OnMouseMove(UINT flags, CPoint point) {
  m_leave.Arm(m_hWnd);
  CDialogEx::OnMouseMove(flags, point);
}

void CCastdeckDlg::OnMouseLeave() {
  const bool changed = m_order.ResetAll();
  m_leave.Left();
  if (changed && m_surface) Compose();
}

void CCastdeckDlg::OnLButtonDblClk(UINT flags, CPoint) {
  const CWindowlessHost::MessagePoint point = CWindowlessHost::PointOfMouseMessage(m_hWnd, WM_LBUTTONDBLCLK);
  if (m_controls) m_order.Offer(WM_LBUTTONDBLCLK, static_cast<float>(point.client.x), static_cast<float>(point.client.y));
  CDialogEx::OnLButtonDblClk(flags, CPoint(point.client.x, point.client.y));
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
  if (HWND preview = PreviewWindow())
    ::SetWindowPos(preview, nullptr, x + kPreviewOffset.x, y + kPreviewOffset.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CCastdeckDlg::PreTranslateMessage(MSG* pMsg) {
  if (HandleKey(*pMsg)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

bool CCastdeckDlg::HandleKey(const MSG& key) {
  // Escape does not close the studio.
  return key.message == WM_KEYDOWN && key.wParam == VK_ESCAPE;
}

LRESULT CCastdeckDlg::OnHotKey(WPARAM id, LPARAM) {
  if (static_cast<int>(id) == kShowDesktopHotKeyId) ToggleShowDesktop();
  return 0;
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
      m_channelAndExport->Export(m_outputSizeIndex);
      break;
    case kClose:
      OnCloseCommand();
      break;
    case kAdd:
      OpenMenu(m_addMenu, Popup::AddMenu);
      break;
    case kRemove:
      m_layers->RemoveSelected();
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
      m_tray->OpenManual(ProgramDirectory());
      break;
    case kMicrophoneVolume:
    case kStereoMixVolume:
      OnVolumeChanged(static_cast<int>(id));
      break;
    case kSettingMenu:
      OpenMenu(m_settingMenu, Popup::SettingMenu);
      break;
    case kChannel:
      m_channelAndExport->OpenChannelDialog();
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

// ---------------------------------------------------------------- layer messages

LRESULT CCastdeckDlg::OnLayerSelected(WPARAM, LPARAM) {
  m_layers->ShowSelectionInPreview();
  return 0;
}

LRESULT CCastdeckDlg::OnPreviewPick(WPARAM id, LPARAM kind) {
  m_layers->SelectInList(static_cast<int32_t>(id), static_cast<int32_t>(kind));
  return 0;
}

LRESULT CCastdeckDlg::OnLayerOpen(WPARAM, LPARAM) {
  m_layers->OpenSelected();
  return 0;
}

LRESULT CCastdeckDlg::OnLayerMoved(WPARAM target, LPARAM moved) {
  m_layers->Move(static_cast<int32_t>(target), static_cast<int32_t>(moved));
  return 0;
}

LRESULT CCastdeckDlg::OnLayerVisibility(WPARAM id, LPARAM visible) {
  m_layers->SetVisible(static_cast<int32_t>(id), static_cast<int32_t>(visible));
  return 0;
}

LRESULT CCastdeckDlg::OnCopyScene(WPARAM, LPARAM lParam) {
  auto* copy = reinterpret_cast<vexlo::SceneCopy*>(lParam);
  if (copy == nullptr) return 0;
  copy->layers = m_scene.Layers;
  copy->cameraName = m_scene.CameraName;
  copy->cameraBlock = m_cameraBlock;
  return 1;
}

// ---------------------------------------------------------------- popups

void CCastdeckDlg::ApplyInertButtons(const ControlSet& inert) {
  if (!m_controls) return;
  m_controls->ApplyInert(inert);
  Compose();
}

void CCastdeckDlg::OpenMenu(vexlo::menus::CSkinMenu& menu, Popup popup) {
  PopupHold hold = m_popups.HoldIfClosed(popup);
  if (!hold) return;  // already open further up
  PopupHold* const outerHold = m_shownMenuHold;
  const Popup outerMenu = m_shownMenu;
  m_shownMenuHold = &hold;
  m_shownMenu = popup;
  menu.DoModal();
  m_shownMenuHold = outerHold;
  m_shownMenu = outerMenu;
}

void CCastdeckDlg::OnMenuClosed(vexlo::menus::MenuKind menu) {
  using vexlo::menus::MenuKind;
  const Popup closed = menu == MenuKind::AddLayer ? Popup::AddMenu
                       : menu == MenuKind::File   ? Popup::FileMenu
                                                  : Popup::SettingMenu;
  if (m_shownMenuHold != nullptr && m_shownMenu == closed) m_shownMenuHold->Release();
}

void CCastdeckDlg::OnMenuItem(vexlo::menus::MenuKind menu, int item, bool toggled) {
  using namespace vexlo::menus;
  switch (menu) {
    case MenuKind::AddLayer:
      if (item == kAddText) m_layers->AddText();
      else if (item == kAddImage) m_layers->AddImage();
      else if (item == kAddScreen) m_layers->AddScreen();
      else if (item >= kFirstCamera) m_layers->AddCamera(static_cast<size_t>(item - kFirstCamera));
      break;
    case MenuKind::File:
      if (item == kSave) m_files->Save();
      else if (item == kSaveAs) m_files->SaveAs();
      else if (item == kOpen) m_files->Open();
      else if (item == kNew) m_files->New();
      break;
    case MenuKind::Setting:
      if (item == kDesktopComposition) {
        vexlo::startup::EnableDesktopComposition(!toggled);
        SetDesktopCompositionDisabledFlag(toggled);
      } else if (item == kShowDesktop) {
        ToggleShowDesktop();
      }
      break;
  }
}

// ---------------------------------------------------------------- system menu, tray, close

void CCastdeckDlg::OnSysCommand(UINT id, LPARAM lParam) {
  switch (id & 0xFFF0) {
    case kAboutCommand: {
      CDialogEx about(IDD_ABOUTBOX, this);
      about.DoModal();
      return;
    }
    case SC_MINIMIZE:
      if (m_tray) m_tray->HideToTray();
      return;
    case SC_RESTORE:
      return;
    case SC_CLOSE:
      if (m_tray) m_tray->RemoveIcon();
      SendMessage(WM_CLOSE);
      return;
    default:
      CDialogEx::OnSysCommand(id, lParam);
  }
}

LRESULT CCastdeckDlg::OnTrayNotify(WPARAM, LPARAM mouse) {
  if (m_tray) m_tray->OnIconMouse(static_cast<UINT>(mouse));
  return 0;
}

LRESULT CCastdeckDlg::OnTaskbarCreated(WPARAM, LPARAM) {
  if (m_tray) m_tray->OnTaskbarCreated();
  return 0;
}

void CCastdeckDlg::CloseSequence(bool prompt) {
  m_services.cameraGraph.Close();  // the camera graph lets go of the camera
  if (prompt && m_files) m_files->OfferToSaveBeforeClose();
  ReleaseDrawingSurface();  // no composition from here on
  vexlo::startup::EnableDesktopComposition(true);
  if (m_tray) m_tray->RemoveIcon();
}

void CCastdeckDlg::OnCloseCommand() {
  CloseSequence(true);
  PostQuitMessage(0);
}

void CCastdeckDlg::OnClose() {
  // A close from the system ends the process here, without the application's teardown.
  CloseSequence(true);
  TerminateProcess(GetCurrentProcess(), 2);
}

BOOL CCastdeckDlg::OnQueryEndSession() {
  if (!CDialogEx::OnQueryEndSession()) return FALSE;
  CloseSequence(false);
  PostQuitMessage(0);
  return TRUE;
}
