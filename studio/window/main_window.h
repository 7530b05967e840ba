#pragma once
// CCastdeckDlg, the studio's main window: a borderless per-pixel-alpha layered window of
// 990 x 720 drawn from the skin. This class is the window itself: its creation, composition,
// control layout, the mouse, the output-size buttons, the audio controls and the message map.
// What the controls do lives in pieces the window owns and hands what each needs:
//   layer_actions.h               layers, the list and the preview kept in step
//   scene_file_actions.h          new / open / save / save as, "save the changed scene?"
//   channel_and_export_actions.h  the channel dialog and the encoder profile export
//   tray_and_shell.h              the notification area and the manual
//   popup_hold.h                  what is open over the window, and the buttons it holds

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "afx.h"
#include "audio_endpoints.h"
#include "camera_graph.h"
#include "channel_and_export_actions.h"
#include "command_channel.h"
#include "image_radio.h"
#include "layer_actions.h"
#include "layer_list_and_preview.h"
#include "main_window_controls.h"
#include "main_window_rules.h"
#include "menus.h"
#include "popup_hold.h"
#include "scene_file_actions.h"
#include "scene_records.h"
#include "skin_defs.h"
#include "skin_image.h"
#include "tray_and_shell.h"

// Sent by the encoder-load worker: lParam points to a vexlo::SceneCopy to fill with the
// scene as it stands; answers 1 when filled.
inline constexpr UINT UM_COPY_SCENE = WM_USER + 40;
// Posted by the encoder-load worker when a camera could not load the scene it handed over.
inline constexpr UINT UM_PROFILE_NOT_LOADED = WM_USER + 41;
// Posted by the application when the encoder notice is due: the main window shows it, modal
// over itself, once its own message loop runs.
inline constexpr UINT UM_ENCODER_NOTICE = WM_USER + 42;
using vexlo::mainwin::UM_TRAY_NOTIFY;
// The menu commands of the add-layer actions.
inline constexpr UINT ID_ADD_TEXT = 32773;
inline constexpr UINT ID_ADD_IMAGE = 32774;
inline constexpr UINT ID_ADD_SCREEN = 32776;

// What the application hands the main window: the process-wide lists and the camera graph.
struct MainWindowServices {
  const std::vector<std::wstring>& fontFamilies;
  const std::vector<std::wstring>& cameraNames;
  vexlo::devices::CameraGraph& cameraGraph;
};

class CCastdeckDlg : public CDialogEx, public vexlo::menus::CMenuHost {
 public:
  explicit CCastdeckDlg(MainWindowServices services);
  ~CCastdeckDlg() override;

  BOOL OnInitDialog() override;
  // Enter and Escape do not close the studio.
  void OnOK() override {}
  void OnCancel() override {}
  BOOL PreTranslateMessage(MSG* pMsg) override;

  const vexlo::StudioScene& Scene() const { return m_scene; }

  // Menu host.
  HWND MenuAnchor() const override { return m_hWnd; }
  const std::vector<std::wstring>& MenuCameraNames() const override { return m_services.cameraNames; }
  void OnMenuItem(vexlo::menus::MenuKind menu, int item, bool toggled) override;
  void OnMenuClosed(vexlo::menus::MenuKind menu) override;

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_icon); }
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  LRESULT OnEnableChanged(WPARAM enabled, LPARAM);
  LRESULT OnEncoderNotice(WPARAM, LPARAM);
  LRESULT OnActivateChanged(WPARAM state, LPARAM);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnLButtonDblClk(UINT flags, CPoint point);
  LRESULT OnNcHitTest(CPoint point);
  void OnMove(int x, int y);
  void OnClose();
  // The close button: the close sequence, then the application's own end.
  void OnCloseCommand();
  BOOL OnQueryEndSession();
  void OnOutputSize(UINT item);
  void OnAddTextCommand() { m_layers->AddText(); }
  void OnAddImageCommand() { m_layers->AddImage(); }
  void OnAddScreenCommand() { m_layers->AddScreen(); }
  LRESULT OnSkinClick(WPARAM wParam, LPARAM);
  LRESULT OnSkinRedraw(WPARAM, LPARAM);
  LRESULT OnLayerSelected(WPARAM, LPARAM);
  LRESULT OnPreviewPick(WPARAM id, LPARAM kind);
  LRESULT OnLayerOpen(WPARAM, LPARAM);
  LRESULT OnLayerMoved(WPARAM target, LPARAM moved);
  LRESULT OnLayerVisibility(WPARAM id, LPARAM visible);
  LRESULT OnTrayNotify(WPARAM id, LPARAM mouse);
  LRESULT OnTaskbarCreated(WPARAM, LPARAM);
  LRESULT OnCopyScene(WPARAM, LPARAM lParam);
  LRESULT OnProfileNotLoaded(WPARAM, LPARAM);
  LRESULT OnHotKey(WPARAM id, LPARAM);
  LRESULT AnswerZero(WPARAM, LPARAM) { return 0; }
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  // ---- set-up, in the order OnInitDialog runs them
  void AddAboutItemAndIcons();
  void TakeSizeFromBackground();
  void CreateDrawingSurface();
  void CreateWindowlessControls();
  void SetUpGameFrame();
  void CreatePreviewAtItsOffset();
  void CreateActions();
  void PlaceAndShow();
  void SetUpOutputSizes();
  void SetUpTooltips();
  void ShowPreview();
  void SetUpAudio();

  void Compose();
  void ReleaseDrawingSurface();
  HWND PreviewWindow() const { return m_preview ? m_preview->Window() : nullptr; }
  std::wstring ProgramDirectory() const;
  // The one place the window's keys are handled; true when KEY was used up.
  bool HandleKey(const MSG& key);

  // ---- popups
  void ApplyInertButtons(const vexlo::mainwin::ControlSet& inert);
  void OpenMenu(vexlo::menus::CSkinMenu& menu, vexlo::mainwin::Popup popup);

  // ---- audio
  void OnMuteClicked(int id);
  void OnVolumeChanged(int id);

  // The close steps; PROMPT: ask about unsaved changes (not at session end).
  void CloseSequence(bool prompt);

  MainWindowServices m_services;
  CameraLayerInfo& m_cameraBlock;
  vexlo::StudioScene m_scene;
  vexlo::CommandSender m_sender;
  vexlo::audio::CaptureEndpoints m_audio;
  vexlo::mainwin::PopupHolds m_popups{[this](const vexlo::mainwin::ControlSet& inert) { ApplyInertButtons(inert); }};
  // The menu being shown: its hold ends when the menu closes, before the command it chose runs.
  vexlo::mainwin::PopupHold* m_shownMenuHold = nullptr;
  vexlo::mainwin::Popup m_shownMenu = vexlo::mainwin::Popup::AddMenu;
  std::unique_ptr<vexlo::mainwin::CLayerRows> m_rows;
  std::unique_ptr<vexlo::mainwin::CPreviewPane> m_preview;
  std::unique_ptr<vexlo::mainwin::MainWindowControls> m_controls;
  CWindowlessHost m_order;  // the order in which the controls are offered the mouse

  std::unique_ptr<vexlo::mainwin::LayerActions> m_layers;
  std::unique_ptr<vexlo::mainwin::SceneFileActions> m_files;
  std::unique_ptr<vexlo::mainwin::ChannelAndExportActions> m_channelAndExport;
  std::unique_ptr<vexlo::mainwin::TrayAndShell> m_tray;

  vexlo::menus::CMenuAddRes m_addMenu;
  vexlo::menus::CMenuFile m_fileMenu;
  vexlo::menus::CMenuSetting m_settingMenu;
  std::array<CImageRadio, vexlo::mainwin::kOutputSizeCount> m_outputSizes;
  std::array<CToolTipCtrl, vexlo::mainwin::kOutputSizeCount> m_tooltips;
  std::vector<CImageWnd*> m_composedChildren;
  int m_outputSizeIndex = 0;

  HICON m_icon = nullptr;
  BLENDFUNCTION m_blend = CLayeredSurface::PerPixelAlphaBlend();
  SkinImagePtr m_background;
  SIZE m_windowSize{vexlo::mainwin::kWindowWidth, vexlo::mainwin::kWindowHeight};
  std::unique_ptr<CLayeredSurface> m_surface;
  CLeaveTracker m_leave{TME_LEAVE, 1};
  bool m_pointerOverLayerList = false;

  DECLARE_MESSAGE_MAP()
};
