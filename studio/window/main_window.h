#pragma once
// CCastdeckDlg, the studio's main window: a borderless per-pixel-alpha layered window of
// 990 x 720 drawn from the skin. It hosts the preview, the layer list and the windowless
// controls, routes the mouse to them, opens the popup menus and dialogs, runs every layer
// and profile operation of the scene, and hides to the notification area.

#include <array>
#include <memory>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "afx.h"
#include "audio_endpoints.h"
#include "command_channel.h"
#include "layer_and_channel_dialogs.h"
#include "layer_list_and_preview.h"
#include "main_window_controls.h"
#include "main_window_rules.h"
#include "menus.h"
#include "scene_records.h"
#include "skin_defs.h"
#include "skin_image.h"
#include "image_radio.h"
#include "workers.h"

// Sent by the encoder-load worker: lParam points to a vexlo::SceneCopy to fill with the
// scene as it stands; answers 1 when filled.
inline constexpr UINT UM_COPY_SCENE = WM_USER + 40;
// Posted by the encoder-load worker when a camera could not load the scene it handed over.
inline constexpr UINT UM_PROFILE_NOT_LOADED = WM_USER + 41;
// Posted by the application when the encoder notice is due: the main window shows it, modal
// over itself, once its own message loop runs.
inline constexpr UINT UM_ENCODER_NOTICE = WM_USER + 42;
// The notification-area icon's callback: wParam the icon id, lParam the mouse message.
inline constexpr UINT UM_TRAY_NOTIFY = WM_USER + 8;
// The menu commands of the add-layer actions.
inline constexpr UINT ID_ADD_TEXT = 32773;
inline constexpr UINT ID_ADD_IMAGE = 32774;
inline constexpr UINT ID_ADD_SCREEN = 32776;

class CCastdeckDlg : public CDialogEx, public vexlo::menus::CMenuHost {
 public:
  CCastdeckDlg();
  ~CCastdeckDlg() override;

  BOOL OnInitDialog() override;
  // Enter and Escape do not close the studio.
  void OnOK() override {}
  void OnCancel() override {}
  BOOL PreTranslateMessage(MSG* pMsg) override;

  const vexlo::StudioScene& Scene() const { return m_scene; }

  // Menu host.
  HWND MenuAnchor() const override { return m_hWnd; }
  const std::vector<std::wstring>& MenuCameraNames() const override;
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
  void OnAddTextCommand() { AddTextLayer(); }
  void OnAddImageCommand() { AddImageLayer(); }
  void OnAddScreenCommand() { AddScreenLayer(); }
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
  // ---- set-up (castdeck_dlg.cpp)
  void SetUpGameFrame();
  void SetUpCameraBlock();
  void CreateDrawingSurface();
  void PlaceAndShow();
  void SetUpOutputSizes();
  void SetUpTooltips();
  void SetUpAudio();
  void SendProfileToEncoder();
  // Sends LoadProfile for PATH (releasing HELD, the hold of "FME LOAD", once sent) and tells
  // the user when a camera could not load it.
  void SendProfileToCameras(const std::wstring& path,
                            std::unique_lock<vexlo::win::MutexRef>* held = nullptr);
  void ReportProfileNotLoaded();
  void Compose();
  void ReleaseDrawingSurface();
  CameraLayerInfo* CameraBlock() const;

  // ---- popups and the buttons they hold (castdeck_dlg.cpp)
  void Hold(vexlo::mainwin::Popup popup);
  void Release(vexlo::mainwin::Popup popup);
  void ApplyInertButtons();
  void OpenMenu(vexlo::menus::CSkinMenu& menu, vexlo::mainwin::Popup popup);
  void OpenChannelDialog();
  void ExportEncoderProfile();

  // ---- audio (castdeck_dlg.cpp)
  void OnMuteClicked(int id);
  void OnVolumeChanged(int id);

  // ---- layers (castdeck_layers.cpp)
  void AddTextLayer();
  void AddImageLayer();
  void AddScreenLayer();
  void AddCameraLayer(size_t cameraIndex);
  void RemoveSelectedLayer();
  void RemoveCameraLayer();
  void OpenSelectedLayer();
  void RebuildFromScene();
  // Enters a layer the filters have added (id from their reply) into the scene, the list
  // and the preview.
  void EnterAddedLayer(vexlo::LayerRecord layer, const LayerRect& placement);
  // The add was refused or not answered: says so. A camera never carries out an add it did
  // not answer (the channel marks it abandoned), so there is nothing to withdraw.
  void ReportFailedAdd(vexlo::SendStatus status);
  // Runs OPEN (a layer dialog or the region selection) modally: one at a time, with the
  // buttons a layer dialog holds held while it runs. Its result; nothing when one is open.
  template <class Open>
  std::optional<std::invoke_result_t<Open>> RunLayerDialog(Open open);
  void ClearSceneAndViews();

  // ---- profiles (castdeck_files.cpp)
  void SaveFromMenu();
  bool SaveAs();
  void OpenProfileFromMenu();
  void NewScene();
  // The unsaved-changes prompt; true when the user confirmed saving.
  bool AskToSaveChanges();
  bool HasUnsavedChanges();
  std::wstring ProgramDirectory() const;

  // ---- shell (castdeck_shell.cpp)
  void HideToTray();
  void RestoreFromTray();
  void OpenManual();
  // The close steps; PROMPT: ask about unsaved changes (not at session end).
  void CloseSequence(bool prompt);
  void PrepareTrayData();

  vexlo::StudioScene m_scene;
  vexlo::CommandSender m_sender;
  vexlo::audio::CaptureEndpoints m_audio;
  std::unique_ptr<vexlo::mainwin::CLayerRows> m_rows;
  std::unique_ptr<vexlo::mainwin::CPreviewPane> m_preview;
  std::unique_ptr<vexlo::mainwin::MainWindowControls> m_controls;
  CWindowlessHost m_order;  // the order in which the controls are offered the mouse

  vexlo::menus::CMenuAddRes m_addMenu;
  vexlo::menus::CMenuFile m_fileMenu;
  vexlo::menus::CMenuSetting m_settingMenu;
  std::array<CImageRadio, vexlo::mainwin::kOutputSizeCount> m_outputSizes;
  std::array<CToolTipCtrl, vexlo::mainwin::kOutputSizeCount> m_tooltips;
  std::vector<CImageWnd*> m_composedChildren;
  int m_outputSizeIndex = 0;

  // The channel values; the current URL and key are what the encoder profile export writes.
  vexlo::dialogs::ChannelValues m_channel = vexlo::mainwin::StartChannelValues();

  vexlo::mainwin::OpenPopups m_open;
  bool m_channelDialogOpen = false;
  bool m_layerDialogOpen = false;

  NOTIFYICONDATAW m_trayData{};
  bool m_trayIconShown = false;
  HICON m_icon = nullptr;
  BLENDFUNCTION m_blend = CLayeredSurface::PerPixelAlphaBlend();
  SkinImagePtr m_background;
  SIZE m_windowSize{vexlo::mainwin::kWindowWidth, vexlo::mainwin::kWindowHeight};
  std::unique_ptr<CLayeredSurface> m_surface;
  bool m_leaveTracking = false;
  bool m_pointerOverLayerList = false;

  DECLARE_MESSAGE_MAP()
};
