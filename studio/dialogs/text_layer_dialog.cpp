#include "text_layer_dialog.h"

#include <algorithm>
#include <initializer_list>
#include <cwchar>

#include "resource.h"
#include "send_failure_text.h"
#include "settings.h"
#include "skin_defs.h"
#include "skin_ids.h"
#include "skinned_dialog_support.h"

using namespace vexlo::dialogs;

namespace {
constexpr int kSpeedGroup = 1;
constexpr int kTextBackgroundWidth = 387;
constexpr int kTextBackgroundHeight = 236;
}  // namespace

BEGIN_MESSAGE_MAP(CAddTexSkintDlg, CTransparentDlg)
  ON_WM_CREATE()
  ON_WM_NCHITTEST()
  ON_BN_CLICKED(IDC_MARQUEE, &CAddTexSkintDlg::OnMarqueeClicked)
  ON_BN_CLICKED(IDC_COLOR, &CAddTexSkintDlg::OnColourClicked)
  ON_WM_SETCURSOR()
  ON_WM_MOUSEWHEEL()
  ON_BN_CLICKED(IDC_DIALOG_CLOSE, &CAddTexSkintDlg::OnCancel)
  ON_BN_CLICKED(IDC_FONT_LIST_UP, &CAddTexSkintDlg::OnListUp)
  ON_BN_CLICKED(IDC_FONT_LIST_DOWN, &CAddTexSkintDlg::OnListDown)
END_MESSAGE_MAP()

CAddTexSkintDlg::CAddTexSkintDlg(CWnd* pParentWnd, vexlo::CommandSender& sender,
                                 const std::vector<std::wstring>& fontFamilies)
    : CTransparentDlg(IDD_ADD_TEXT, pParentWnd),
      m_colour(vexlo::settings::TextColour()),
      m_fontItems(FontListItems(fontFamilies)),
      m_sender(sender) {}

int CAddTexSkintDlg::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_TEXT_DIALOG_BACKGROUND);
  m_slow.JoinGroup(kSpeedGroup);
  m_middle.JoinGroup(kSpeedGroup);
  m_fast.JoinGroup(kSpeedGroup);
  m_slow.SetImages(IDB_SPEED_SLOW, IDB_SPEED_SLOW, IDB_SPEED_SLOW, IDB_SPEED_SLOW_CHECKED,
                   IDB_SPEED_SLOW_CHECKED, IDB_SPEED_SLOW_CHECKED);
  m_middle.SetImages(IDB_SPEED_MEDIUM, IDB_SPEED_MEDIUM, IDB_SPEED_MEDIUM, IDB_SPEED_MEDIUM_CHECKED,
                     IDB_SPEED_MEDIUM_CHECKED, IDB_SPEED_MEDIUM_CHECKED);
  m_fast.SetImages(IDB_SPEED_FAST, IDB_SPEED_FAST, IDB_SPEED_FAST, IDB_SPEED_FAST_CHECKED,
                   IDB_SPEED_FAST_CHECKED, IDB_SPEED_FAST_CHECKED);
  m_slow.SetCheck(1);
  m_sizeBox.SetImages(IDB_SIZE_COMBO_NORMAL, IDB_SIZE_COMBO_HOVER, IDB_SIZE_COMBO_PRESSED, IDB_SIZE_COMBO_DISABLED,
                      IDB_SIZE_COMBO_LIST, IDB_SIZE_COMBO_ROW_HIGHLIGHT);
  m_fontBox.LoadImages();
  m_scrollThumb.LoadImages(IDB_SCROLL_THUMB_NORMAL, IDB_SCROLL_THUMB_HOVER, IDB_SCROLL_THUMB_HOVER);
  m_listUp.LoadImages(IDB_LIST_UP_NORMAL, IDB_LIST_UP_HOVER, IDB_LIST_UP_HOVER);
  m_listDown.LoadImages(IDB_LIST_DOWN_NORMAL, IDB_LIST_DOWN_HOVER, IDB_LIST_DOWN_HOVER);
  m_colourButton.LoadImages(IDB_COLOR_BUTTON, IDB_COLOR_BUTTON, IDB_COLOR_BUTTON);
  m_textField.LoadImages();
  m_close.LoadImages(IDB_DIALOG_CLOSE_NORMAL, IDB_DIALOG_CLOSE_HOVER, IDB_DIALOG_CLOSE_PRESSED);
  m_ok.LoadImages(IDB_DIALOG_OK_NORMAL, IDB_DIALOG_OK_HOVER, IDB_DIALOG_OK_PRESSED);
  m_cancel.LoadImages(IDB_DIALOG_CANCEL_NORMAL, IDB_DIALOG_CANCEL_HOVER, IDB_DIALOG_CANCEL_PRESSED);
  m_marquee.LoadImages();
  m_marquee.SetLabel(L"");
  // The order of composition: the swatch and the open lists depend on it.
  for (CImageWnd* child : std::initializer_list<CImageWnd*>{static_cast<CImageWnd*>(&m_slow), static_cast<CImageWnd*>(&m_middle), &m_sizeBox,
                           &m_fontBox, &m_scrollThumb, &m_colourButton, &m_textField, &m_close, &m_ok, &m_cancel,
                           static_cast<CImageWnd*>(&m_fast), static_cast<CImageWnd*>(&m_marquee), &m_listUp,
                           &m_listDown}) {
    AddComposedChild(child);
  }
  return 0;
}

void CAddTexSkintDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_TEXT_EDIT, m_textField);
  DDX_Control(pDX, IDC_FONT_COMBOX, m_fontBox);
  DDX_Control(pDX, IDC_SIZE_COMBOX, m_sizeBox);
  DDX_Control(pDX, IDC_COLOR, m_colourButton);
  DDX_Control(pDX, IDC_MARQUEE, m_marquee);
  DDX_Control(pDX, IDC_SPEED_SLOW, m_slow);
  DDX_Control(pDX, IDC_SPEED_MEDIUM, m_middle);
  DDX_Control(pDX, IDC_SPEED_FAST, m_fast);
  DDX_Control(pDX, IDC_DIALOG_CLOSE, m_close);
  DDX_Control(pDX, IDOK, m_ok);
  DDX_Control(pDX, IDCANCEL, m_cancel);
  DDX_Control(pDX, IDC_FONT_SCROLL_THUMB, m_scrollThumb);
  DDX_Control(pDX, IDC_FONT_LIST_UP, m_listUp);
  DDX_Control(pDX, IDC_FONT_LIST_DOWN, m_listDown);
}

BOOL CAddTexSkintDlg::OnInitDialog() {
  CTransparentDlg::OnInitDialog();
  PlaceSkinnedDialog(*this, m_pParentWnd, kOffsetFromParent,
                     BackgroundSizeOr(SIZE{kTextBackgroundWidth, kTextBackgroundHeight}));

  m_sizeBox.SetGeometry(kSizeBox.cx, kSizeBox.cy);
  for (const wchar_t* size : kFontSizeItems) m_sizeBox.AddString(size, static_cast<int>(wcslen(size)) + 1);
  m_sizeBox.SetCurSel(0);
  m_fontBox.SetGeometry(kFontBox.cx, kFontBox.cy);
  for (const std::wstring& face : m_fontItems) m_fontBox.AddString(face.c_str(), static_cast<int>(face.size()) + 1);
  m_fontBox.SetCurSel(0);
  m_fontBox.SetHelpers(&m_scrollThumb, &m_listUp, &m_listDown);
  m_scrollThumb.SetTarget(m_fontBox.m_hWnd);

  const vexlo::LayerRecord* layer = m_bNewLayer ? nullptr : FindLayer();
  if (layer != nullptr) {
    ShowLayer(layer->Text);
  } else {
    m_textField.SetText(kNewTextLayerText, static_cast<int>(wcslen(kNewTextLayerText)));
    m_marquee.m_nChecked = 0;
    m_marquee.ShowState();
    EnableSpeedRadios(false);
  }

  const std::pair<CImageWnd*, RECT> places[] = {
      {&m_textField, kTextRect}, {&m_fontBox, kFontRect},     {&m_sizeBox, kSizeRect},
      {&m_colourButton, kColourRect}, {&m_marquee, kMarqueeRect}, {&m_slow, kSlowRect},
      {&m_middle, kMiddleRect},  {&m_fast, kFastRect},         {&m_close, kCloseRect},
      {&m_ok, kOkRect},          {&m_cancel, kCancelRect},     {&m_scrollThumb, kThumbRect},
      {&m_listUp, kUpRect},      {&m_listDown, kDownRect}};
  for (const auto& [control, rect] : places) control->MoveWindow(&rect);
  m_scrollThumb.SetThumbRect(kThumbRect);
  HideFontListHelpers();
  Compose();
  return TRUE;
}

vexlo::LayerRecord* CAddTexSkintDlg::FindLayer() const {
  if (m_pScene == nullptr) return nullptr;
  const auto found = std::find_if(m_pScene->begin(), m_pScene->end(), [this](const vexlo::LayerRecord& layer) {
    return layer.Id == m_nLayerId && vexlo::IsKind(layer, LayerKind::Text);
  });
  return found == m_pScene->end() ? nullptr : &*found;
}

void CAddTexSkintDlg::ShowLayer(const TextLayerInfo& record) {
  const std::wstring text = RecordText(record);
  m_textField.SetText(text.c_str(), static_cast<int>(text.size()));
  switch (SpeedFromFlags(record.Slow, record.Fast)) {
    case MarqueeSpeed::Slow: m_slow.SetCheck(1); break;
    case MarqueeSpeed::Middle: m_middle.SetCheck(1); break;
    case MarqueeSpeed::Fast: m_fast.SetCheck(1); break;
  }
  m_marquee.m_nChecked = record.Marquee != 0 ? 1 : 0;
  m_marquee.ShowState();
  EnableSpeedRadios(record.Marquee != 0);
  m_sizeBox.SetCurSel(SizeSelectionFor(record.FontSize));
  m_colour = record.Color;
  const std::wstring face = RecordFaceName(record);
  m_fontBox.SetCurSel(FaceSelectionFor(m_fontItems, face.c_str()));  // also its first row
}

void CAddTexSkintDlg::HideFontListHelpers() {
  ShowComposedChild(m_scrollThumb, false);
  ShowComposedChild(m_listUp, false);
  ShowComposedChild(m_listDown, false);
}

void CAddTexSkintDlg::MoveFontThumb(int pixels) {
  // The thumb keeps itself on its track and tells the font list its new position.
  m_scrollThumb.MoveBy(pixels);
  Compose();
}

void CAddTexSkintDlg::EnableSpeedRadios(bool enable) {
  for (CImageRadio* radio : std::initializer_list<CImageRadio*>{&m_slow, &m_middle, &m_fast}) radio->EnableWindow(enable ? TRUE : FALSE);
}

TextDialogValues CAddTexSkintDlg::CurrentValues() const {
  TextDialogValues values;
  values.text = m_textField.GetText();
  if (m_fontBox.GetCount() > 0) {
    if (const wchar_t* face = m_fontBox.ItemText(m_fontBox.GetCurSel())) values.faceName = face;
  }
  const wchar_t* size = m_sizeBox.ItemText(m_sizeBox.GetCurSel());
  values.fontSize = FontSizeFromItem(size != nullptr ? size : L"");
  values.colour = m_colour;
  values.marquee = m_marquee.m_nChecked != 0;
  values.speed = m_fast.GetCheck() ? MarqueeSpeed::Fast
                 : m_slow.GetCheck() ? MarqueeSpeed::Slow
                                     : MarqueeSpeed::Middle;
  return values;
}

void CAddTexSkintDlg::OnOK() {
  const TextDialogValues values = CurrentValues();
  vexlo::SendStatus status = vexlo::SendStatus::Sent;
  if (m_bNewLayer) {
    TextLayerInfo record = BuildNewTextRecord(values);
    int32_t id = -1;
    status = m_sender.SendAdd(LayerCommand::AddText, record, &id);
    if (status == vexlo::SendStatus::Sent) {
      m_sent = record;
      m_newLayerId = id;
    } else if (vexlo::IsUnansweredAdd(status) && m_onUnansweredAdd) {
      m_onUnansweredAdd();
    }
  } else {
    vexlo::LayerRecord* layer = FindLayer();
    if (layer == nullptr) {
      EndDialog(IDOK);  // the layer went while the dialog was open: nothing to update
      return;
    }
    TextLayerInfo record = layer->Text;
    ApplyToExistingRecord(record, values);
    status = m_sender.Send(LayerCommand::UpdateText, record);
    if (status == vexlo::SendStatus::Sent) {
      layer->Text = record;
      m_sent = record;
    }
  }
  if (status != vexlo::SendStatus::Sent) {
    ShowDialogMessage(m_hWnd, SendFailureMessage(status));
    return;  // the dialog stays open with what the user chose
  }
  EndDialog(IDOK);
}

void CAddTexSkintDlg::OnCancel() { EndDialog(IDCANCEL); }

void CAddTexSkintDlg::OnMarqueeClicked() {
  EnableSpeedRadios(m_marquee.m_nChecked != 0);
  Compose();
}

void CAddTexSkintDlg::OnColourClicked() {
  CColorDialog chooser(RGB(0, 0, 0), CC_FULLOPEN, this);
  if (chooser.DoModal() != IDOK) return;
  m_colour = chooser.GetColor();
  Compose();
  vexlo::settings::StoreTextColour(m_colour);  // a failed write still leaves the colour in use
}

BOOL CAddTexSkintDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (message == WM_LBUTTONDOWN) {
    // A press anywhere but on the lists and their helpers closes the lists.
    const HWND under = window != nullptr ? window->m_hWnd : nullptr;
    const bool onList = under == m_fontBox.m_hWnd || under == m_sizeBox.m_hWnd || under == m_scrollThumb.m_hWnd ||
                        under == m_listUp.m_hWnd || under == m_listDown.m_hWnd;
    if (!onList) {
      m_fontBox.Close();
      m_sizeBox.Close();
      Compose();
    }
    if (!m_fontBox.IsOpen()) {
      HideFontListHelpers();
      Compose();
    }
  }
  return CTransparentDlg::OnSetCursor(window, hitTest, message);
}

BOOL CAddTexSkintDlg::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (m_fontBox.IsOpen()) MoveFontThumb(delta < 0 ? kThumbStep : -kThumbStep);
  return CTransparentDlg::OnMouseWheel(flags, delta, point);
}

void CAddTexSkintDlg::OnListUp() {
  if (m_fontBox.IsOpen()) MoveFontThumb(-kThumbStep);
}

void CAddTexSkintDlg::OnListDown() {
  if (m_fontBox.IsOpen()) MoveFontThumb(kThumbStep);
}

LRESULT CAddTexSkintDlg::OnNcHitTest(CPoint point) {
  return DragAnywhereHitTest(m_hWnd, point, Default());
}

void CAddTexSkintDlg::DrawOverlay(Gdiplus::Graphics& graphics) {
  // The colour swatch over the colour button, fully opaque.
  Gdiplus::SolidBrush swatch(Gdiplus::Color(0xFF, GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)));
  graphics.FillRectangle(&swatch, static_cast<INT>(kColourRect.left), static_cast<INT>(kColourRect.top),
                         static_cast<INT>(kColourRect.right - kColourRect.left),
                         static_cast<INT>(kColourRect.bottom - kColourRect.top));
}

INT_PTR RunAddTextLayerDialog(CWnd* parent, vexlo::CommandSender& sender,
                              const std::vector<std::wstring>& fontFamilies, int32_t* newId,
                              TextLayerInfo* record, std::function<void()> onUnansweredAdd) {
  CAddTexSkintDlg dialog(parent, sender, fontFamilies);
  dialog.m_onUnansweredAdd = std::move(onUnansweredAdd);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) {
    if (newId != nullptr) *newId = dialog.NewLayerId();
    if (record != nullptr) *record = dialog.SentRecord();
  }
  return result;
}

INT_PTR RunEditTextLayerDialog(CWnd* parent, vexlo::CommandSender& sender,
                               const std::vector<std::wstring>& fontFamilies,
                               vexlo::SceneList& scene, int32_t layerId) {
  CAddTexSkintDlg dialog(parent, sender, fontFamilies);
  dialog.m_bNewLayer = false;
  dialog.m_nLayerId = layerId;
  dialog.m_pScene = &scene;
  return dialog.DoModal();
}
