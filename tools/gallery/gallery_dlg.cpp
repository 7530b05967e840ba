#include "gallery_dlg.h"

#include <string>

#include "gallery_ids.h"
#include "gallery_log.h"
#include "skin_defs.h"
#include "skin_ids.h"
#include "warning_dlg.h"

namespace {

constexpr UINT UM_OPEN_WARNING = WM_APP + 1;

SkinImagePtr Skin(UINT id) { return LoadSkinImage(id); }

int ShownCheckState(const CImageCheckBox& box) {
  for (int look = 0; look < 3; ++look) {
    if (box.CurrentImage() == box.Image(1, look)) return 1;
  }
  return 0;
}

// The warning box, telling the log where it opened.
class CLoggedWarningDlg : public CWarningDlg {
 public:
  using CWarningDlg::CWarningDlg;

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CWarningDlg::OnInitDialog();
    CRect rect;
    GetWindowRect(&rect);
    GalleryLog().Line("ready warning %d %d size %dx%d", rect.left, rect.top, rect.Width(), rect.Height());
    // The modal loop shows the box after this returns: a message posted now is handled once
    // it is on screen, so a checker that clicks after "shown warning" never hits the gallery.
    PostMessage(kShownMessage, 0, 0);
    return result;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kShownMessage) {
      GalleryLog().Line("shown warning");
      return 0;
    }
    return CWarningDlg::WindowProc(message, wParam, lParam);
  }

 private:
  static constexpr UINT kShownMessage = WM_APP + 0x31;
};

}  // namespace

// --- logged composition --------------------------------------------------------------------

void CLoggedDlg::Compose() {
  CTransparentDlg::Compose();
  CRect rect;
  GetWindowRect(&rect);
  GalleryLog().Line("compose %s %d size %dx%d", Name(), ++m_nCompositions, rect.Width(), rect.Height());
}

void CLoggedDlg::LogRadios() {
  std::string line = "radios";
  for (const CImageRadio* radio : CImageRadio::Registry()) {
    line += " " + std::to_string(radio->GetDlgCtrlID()) + ":" + std::to_string(radio->GetCheck());
  }
  GalleryLog().Line("%s", line.c_str());
}

// --- companion -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCompanionDlg, CLoggedDlg)
  ON_WM_CREATE()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_GALLERY_COMPANION_SPEED, IDC_GALLERY_COMPANION_SIZE, &CCompanionDlg::OnRadio)
END_MESSAGE_MAP()

CCompanionDlg::CCompanionDlg() : CLoggedDlg(IDD_GALLERY_COMPANION) {}

int CCompanionDlg::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_CHANNEL_BACKGROUND);
  m_speed.SetImages(IDB_SPEED_SLOW, IDB_SPEED_SLOW, IDB_SPEED_SLOW, IDB_SPEED_SLOW_CHECKED, IDB_SPEED_SLOW_CHECKED,
                    IDB_SPEED_SLOW_CHECKED);
  m_size.SetImages(IDB_OUTPUT_720P_NORMAL, IDB_OUTPUT_720P_HOVER, IDB_OUTPUT_720P_PRESSED, IDB_OUTPUT_720P_CHECKED,
                   IDB_OUTPUT_720P_CHECKED, IDB_OUTPUT_720P_CHECKED);
  m_size.m_imageRect = {0, 0, 139, 42};
  AddComposedChild(&m_speed);
  AddComposedChild(&m_size);
  return 0;
}

void CCompanionDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_GALLERY_COMPANION_SPEED, m_speed);
  DDX_Control(pDX, IDC_GALLERY_COMPANION_SIZE, m_size);
}

BOOL CCompanionDlg::OnInitDialog() {
  CLoggedDlg::OnInitDialog();
  ::SetWindowPos(m_hWnd, nullptr, 1030, 20, 387, 190, SWP_NOZORDER | SWP_NOACTIVATE);
  m_speed.MoveWindow(30, 40, 73, 15);
  m_size.MoveWindow(30, 90, 139, 42);
  m_speed.JoinGroup(1);
  m_size.JoinGroup(2);
  m_speed.SetCheck(1);
  Compose();
  CRect rect;
  GetWindowRect(&rect);
  GalleryLog().Line("ready companion %d %d", rect.left, rect.top);
  return TRUE;
}

void CCompanionDlg::OnRadio(UINT id) {
  GalleryLog().Line("command %u", id);
  LogRadios();
}

// --- gallery -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGalleryDlg, CLoggedDlg)
  ON_WM_CREATE()
  ON_MESSAGE(UM_SKIN_CLICK, &CGalleryDlg::OnSkinClick)
  ON_MESSAGE(UM_SKIN_REDRAW, &CGalleryDlg::OnSkinRedrawLogged)
  ON_MESSAGE(UM_OPEN_WARNING, &CGalleryDlg::OnOpenWarning)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_GALLERY_SIZE_1080, IDC_GALLERY_SIZE_720, &CGalleryDlg::OnRadio)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_GALLERY_SPEED_SLOW, IDC_GALLERY_SPEED_FAST, &CGalleryDlg::OnRadio)
  ON_BN_CLICKED(IDC_GALLERY_MARQUEE_BOX, &CGalleryDlg::OnMarquee)
  ON_BN_CLICKED(IDC_GALLERY_LINK_LABEL, &CGalleryDlg::OnLink)
  ON_BN_CLICKED(IDC_GALLERY_WARNING_BUTTON, &CGalleryDlg::OnWarningButton)
  ON_BN_CLICKED(IDC_GALLERY_CLOSE_BUTTON, &CGalleryDlg::OnClose)
END_MESSAGE_MAP()

CGalleryDlg::CGalleryDlg(bool openWarning, bool withCompanion)
    : CLoggedDlg(IDD_GALLERY), m_bOpenWarning(openWarning), m_bWithCompanion(withCompanion) {}

int CGalleryDlg::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_MAIN_BACKGROUND);
  m_close.LoadImages(IDB_MAIN_CLOSE_NORMAL, IDB_MAIN_CLOSE_HOVER, IDB_MAIN_CLOSE_PRESSED);
  m_warning.LoadImages(IDB_DIALOG_OK_NORMAL, IDB_DIALOG_OK_HOVER, IDB_DIALOG_OK_PRESSED);
  m_marquee.LoadImages();
  m_marquee.SetLabel(L"Scroll the text (marquee)");
  m_size1080.SetImages(IDB_OUTPUT_1080P_NORMAL, IDB_OUTPUT_1080P_HOVER, IDB_OUTPUT_1080P_PRESSED,
                       IDB_OUTPUT_1080P_CHECKED, IDB_OUTPUT_1080P_CHECKED, IDB_OUTPUT_1080P_CHECKED);
  m_size720.SetImages(IDB_OUTPUT_720P_NORMAL, IDB_OUTPUT_720P_HOVER, IDB_OUTPUT_720P_PRESSED, IDB_OUTPUT_720P_CHECKED,
                      IDB_OUTPUT_720P_CHECKED, IDB_OUTPUT_720P_CHECKED);
  m_size1080.m_imageRect = m_size720.m_imageRect = {0, 0, 139, 42};
  m_speedSlow.SetImages(IDB_SPEED_SLOW, IDB_SPEED_SLOW, IDB_SPEED_SLOW, IDB_SPEED_SLOW_CHECKED, IDB_SPEED_SLOW_CHECKED,
                        IDB_SPEED_SLOW_CHECKED);
  m_speedMiddle.SetImages(IDB_SPEED_MEDIUM, IDB_SPEED_MEDIUM, IDB_SPEED_MEDIUM, IDB_SPEED_MEDIUM_CHECKED,
                          IDB_SPEED_MEDIUM_CHECKED, IDB_SPEED_MEDIUM_CHECKED);
  m_speedFast.SetImages(IDB_SPEED_FAST, IDB_SPEED_FAST, IDB_SPEED_FAST, IDB_SPEED_FAST_CHECKED, IDB_SPEED_FAST_CHECKED,
                        IDB_SPEED_FAST_CHECKED);
  m_label.SetText(L"Channel settings");
  m_label.SetFont(11);
  m_link.SetText(L"How to get Stream Key?");
  m_link.SetFont(10);
  m_link.SetColor(0xFFE60012);
  m_link.m_nMode = CImageStatic2::kModeLink;
  for (CImageWnd* child : std::initializer_list<CImageWnd*>{&m_close, &m_warning, &m_marquee, &m_size1080, &m_size720,
                                                            &m_speedSlow, &m_speedMiddle, &m_speedFast, &m_label,
                                                            &m_link}) {
    AddComposedChild(child);
  }
  return 0;
}

void CGalleryDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_GALLERY_CLOSE_BUTTON, m_close);
  DDX_Control(pDX, IDC_GALLERY_WARNING_BUTTON, m_warning);
  DDX_Control(pDX, IDC_GALLERY_MARQUEE_BOX, m_marquee);
  DDX_Control(pDX, IDC_GALLERY_SIZE_1080, m_size1080);
  DDX_Control(pDX, IDC_GALLERY_SIZE_720, m_size720);
  DDX_Control(pDX, IDC_GALLERY_SPEED_SLOW, m_speedSlow);
  DDX_Control(pDX, IDC_GALLERY_SPEED_MIDDLE, m_speedMiddle);
  DDX_Control(pDX, IDC_GALLERY_SPEED_FAST, m_speedFast);
  DDX_Control(pDX, IDC_GALLERY_PLAIN_LABEL, m_label);
  DDX_Control(pDX, IDC_GALLERY_LINK_LABEL, m_link);
}

void CGalleryDlg::PlaceWindowedControls() {
  m_close.MoveWindow(965, 11, 15, 13);
  m_warning.MoveWindow(40, 520, 83, 23);
  m_marquee.MoveWindow(40, 420, 220, 14);
  m_size1080.MoveWindow(519, 612, 139, 42);
  m_size720.MoveWindow(663, 612, 139, 42);
  m_speedSlow.MoveWindow(40, 460, 73, 15);
  m_speedMiddle.MoveWindow(140, 460, 73, 15);
  m_speedFast.MoveWindow(240, 460, 73, 15);
  m_label.MoveWindow(36, 340, 300, 24);
  m_link.MoveWindow(36, 370, 200, 24);
}

void CGalleryDlg::CreateWindowlessControls() {
  AddWindowlessControl(std::make_unique<CImageStatic>(L"Control gallery", -1, kTitle, m_hWnd, kSkinButtonCaptionColor,
                                                      18.0f, 36.0f, 40.0f, 400.0f, 30.0f));
  AddWindowlessControl(std::make_unique<CImageButton>(L"", 0, Skin(IDB_ADD_NORMAL), Skin(IDB_ADD_HOVER), Skin(IDB_ADD_PRESSED), kAddButton, m_hWnd,
                                                      12.0f, nullptr, 36.0f, 627.0f, 91.0f, 24.0f, 36.0f, 627.0f,
                                                      91.0f, 24.0f));
  // A toggle item as the settings menu has it (its mark sits at 6, 6 of the owner).
  AddWindowlessControl(std::make_unique<CImageButton>(L"Disable Windows Areo", -1, Skin(IDB_POPUP_ITEM_NORMAL), Skin(IDB_POPUP_ITEM_HOVER),
                                                      Skin(IDB_POPUP_ITEM_PRESSED),
                                                      kToggleButton, m_hWnd, 11.0f, Skin(IDB_POPUP_CHECK), 150.0f, 664.0f, 150.0f,
                                                      22.0f, 170.0f, 667.0f, 150.0f, 22.0f));
  AddWindowlessControl(std::make_unique<CImageButton>(L"", 0, Skin(IDB_REMOVE_NORMAL), Skin(IDB_REMOVE_HOVER), Skin(IDB_REMOVE_PRESSED), 5, m_hWnd, 12.0f,
                                                      nullptr, 36.0f, 664.0f, 91.0f, 24.0f, 36.0f, 664.0f, 91.0f,
                                                      24.0f));
  m_pMuteBox = static_cast<CImageCheckBox*>(AddWindowlessControl(std::make_unique<CImageCheckBox>(
      Skin(IDB_MICROPHONE_LIVE), Skin(IDB_MICROPHONE_LIVE), Skin(IDB_MICROPHONE_LIVE_PRESSED),
      Skin(IDB_MICROPHONE_MUTED), Skin(IDB_MICROPHONE_MUTED), Skin(IDB_MICROPHONE_MUTED_PRESSED), kMuteBox, m_hWnd, 362.0f, 614.0f, 36.0f, 38.0f)));
  auto hd = std::make_unique<CImageCheckBox>(Skin(IDB_HD_INDICATOR_OFF), Skin(IDB_HD_INDICATOR_OFF),
                                             Skin(IDB_HD_INDICATOR_OFF), Skin(IDB_HD_INDICATOR_ON),
                                             Skin(IDB_HD_INDICATOR_ON), Skin(IDB_HD_INDICATOR_ON), kHdIndicator, m_hWnd,
                                             638.0f, 634.0f, 45.0f, 45.0f);
  hd->SetCheck(1);
  AddWindowlessControl(std::move(hd));
  m_pVolume = static_cast<CImageSlider*>(AddWindowlessControl(std::make_unique<CImageSlider>(
      Skin(IDB_SLIDER_TRACK), Skin(IDB_SLIDER_FILLED_TRACK), Skin(IDB_SLIDER_THUMB), Skin(IDB_SLIDER_THUMB_DISABLED), kVolumeSlider, m_hWnd, 405.0f, 624.0f, 102.0f, 21.0f)));
  m_pVolume->SetValue(0.5f);
  auto disabled = std::make_unique<CImageSlider>(Skin(IDB_SLIDER_TRACK), Skin(IDB_SLIDER_FILLED_TRACK), Skin(IDB_SLIDER_THUMB), Skin(IDB_SLIDER_THUMB_DISABLED), kDisabledSlider, m_hWnd,
                                                 405.0f, 671.0f, 102.0f, 21.0f);
  disabled->SetValue(0.3f);
  disabled->SetDisabled(true);
  AddWindowlessControl(std::move(disabled));
}

BOOL CGalleryDlg::OnInitDialog() {
  CLoggedDlg::OnInitDialog();
  ::SetWindowPos(m_hWnd, nullptr, kPlace.x, kPlace.y, Background()->Width(), Background()->Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceWindowedControls();
  CreateWindowlessControls();
  for (CImageRadio* radio : {&m_size1080, &m_size720}) radio->JoinGroup(2);
  for (CImageRadio* radio : {&m_speedSlow, &m_speedMiddle, &m_speedFast}) radio->JoinGroup(1);
  m_size1080.SetCheck(1);
  if (m_bWithCompanion) {
    m_companion = std::make_unique<CCompanionDlg>();
    m_companion->Create(IDD_GALLERY_COMPANION, this);
    m_companion->ShowWindow(SW_SHOWNOACTIVATE);
  }
  Compose();
  LogRadios();
  CRect rect;
  GetWindowRect(&rect);
  GalleryLog().Line("ready gallery %d %d", rect.left, rect.top);
  if (m_bOpenWarning) PostMessage(UM_OPEN_WARNING);
  return TRUE;
}

LRESULT CGalleryDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Brackets around each button message, so a test can tell what one press or release did.
  const char* name = message == WM_LBUTTONDOWN ? "down" : message == WM_LBUTTONUP ? "up" : nullptr;
  if (name == nullptr) return CLoggedDlg::WindowProc(message, wParam, lParam);
  const CPoint point(lParam);
  GalleryLog().Line("begin %s %d %d", name, point.x, point.y);
  const LRESULT result = CLoggedDlg::WindowProc(message, wParam, lParam);
  GalleryLog().Line("end %s", name);
  return result;
}

LRESULT CGalleryDlg::OnSkinRedrawLogged(WPARAM, LPARAM) {
  GalleryLog().Line("skin-redraw");
  Compose();
  return 0;
}

LRESULT CGalleryDlg::OnSkinClick(WPARAM id, LPARAM) {
  const int control = static_cast<int>(id);
  if (control == kMuteBox) {
    // The box shows its old state until we answer the click.
    GalleryLog().Line("skin-click %d shown=%d check=%d", control, ShownCheckState(*m_pMuteBox), m_pMuteBox->GetCheck());
    m_pMuteBox->SetCheck(m_pMuteBox->GetCheck() ? 0 : 1);
    GalleryLog().Line("set-check %d shown=%d", control, ShownCheckState(*m_pMuteBox));
  } else if (control == kVolumeSlider) {
    GalleryLog().Line("skin-click %d value=%.3f dragging=%d", control, m_pVolume->m_fValue,
                      m_pVolume->IsDragging() ? 1 : 0);
  } else {
    GalleryLog().Line("skin-click %d", control);
  }
  return 0;
}

void CGalleryDlg::OnRadio(UINT id) {
  GalleryLog().Line("command %u", id);
  LogRadios();
}

void CGalleryDlg::OnMarquee() { GalleryLog().Line("command %d checked=%d", IDC_GALLERY_MARQUEE_BOX, m_marquee.m_nChecked); }

void CGalleryDlg::OnLink() { GalleryLog().Line("command %d", IDC_GALLERY_LINK_LABEL); }

void CGalleryDlg::OnWarningButton() { OnOpenWarning(0, 0); }

LRESULT CGalleryDlg::OnOpenWarning(WPARAM, LPARAM) {
  CLoggedWarningDlg warning(this);
  const INT_PTR result = warning.DoModal();
  GalleryLog().Line("warning-result %d", static_cast<int>(result));
  return 0;
}

void CGalleryDlg::OnClose() { EndDialog(IDCANCEL); }
