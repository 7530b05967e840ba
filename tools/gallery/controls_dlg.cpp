#include "controls_dlg.h"

#include <string>

#include "gallery_ids.h"
#include "gallery_log.h"
#include "layer_kinds.h"
#include "skin_defs.h"
#include "skin_ids.h"

namespace {

// ASCII view of a text for the log (the tests type ASCII).
std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return narrow;
}

constexpr const wchar_t* kFaces[] = {L"Arial", L"Tahoma", L"Verdana", L"Georgia", L"Courier New", L"Impact",
                                     L"Times New Roman"};
constexpr const wchar_t* kSizes[] = {L"30", L"50", L"70"};

}  // namespace

BEGIN_MESSAGE_MAP(CControlsDlg, CLoggedDlg)
  ON_WM_CREATE()
  ON_MESSAGE(UM_SKIN_CLICK, &CControlsDlg::OnSkinClick)
  ON_MESSAGE(UM_SKIN_SELCHANGE, &CControlsDlg::OnSelChange)
  ON_MESSAGE(UM_LAYER_SELECTED, &CControlsDlg::OnLayerSelected)
  ON_MESSAGE(UM_LAYER_OPEN, &CControlsDlg::OnLayerOpen)
  ON_MESSAGE(UM_LAYER_MOVED, &CControlsDlg::OnLayerMoved)
  ON_MESSAGE(UM_LAYER_VISIBILITY, &CControlsDlg::OnLayerVisibility)
  ON_BN_CLICKED(IDC_GALLERY_PROBE, &CControlsDlg::OnProbe)
  ON_BN_CLICKED(IDC_GALLERY_BELOW, &CControlsDlg::OnBelow)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_GALLERY_FONT_UP, IDC_GALLERY_FONT_DOWN, &CControlsDlg::OnArrow)
  ON_BN_CLICKED(IDC_GALLERY_CONTROLS_CLOSE, &CControlsDlg::OnClose)
END_MESSAGE_MAP()

CControlsDlg::CControlsDlg() : CLoggedDlg(IDD_GALLERY_CONTROLS) {}

int CControlsDlg::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_MAIN_BACKGROUND);
  m_edit.LoadImages();
  m_font.LoadImages();
  m_size.SetImages(IDB_SIZE_COMBO_NORMAL, IDB_SIZE_COMBO_HOVER, IDB_SIZE_COMBO_PRESSED, IDB_SIZE_COMBO_DISABLED,
                   IDB_SIZE_COMBO_LIST, IDB_SIZE_COMBO_ROW_HIGHLIGHT);
  m_thumb.LoadImages(IDB_SCROLL_THUMB_NORMAL, IDB_SCROLL_THUMB_HOVER, IDB_SCROLL_THUMB_HOVER);
  m_up.LoadImages(IDB_LIST_UP_NORMAL, IDB_LIST_UP_HOVER, IDB_LIST_UP_HOVER);
  m_down.LoadImages(IDB_LIST_DOWN_NORMAL, IDB_LIST_DOWN_HOVER, IDB_LIST_DOWN_HOVER);
  m_probe.LoadImages(IDB_DIALOG_OK_NORMAL, IDB_DIALOG_OK_HOVER, IDB_DIALOG_OK_PRESSED);
  m_below.LoadImages(IDB_SIZE_COMBO_NORMAL, IDB_SIZE_COMBO_HOVER, IDB_SIZE_COMBO_PRESSED);
  m_close.LoadImages(IDB_MAIN_CLOSE_NORMAL, IDB_MAIN_CLOSE_HOVER, IDB_MAIN_CLOSE_PRESSED);
  // The font list last but its helpers: an open list is drawn over the controls below it.
  for (CImageWnd* child : std::initializer_list<CImageWnd*>{&m_below, &m_probe, &m_close, &m_edit, &m_size, &m_font,
                                                            &m_thumb, &m_up, &m_down}) {
    AddComposedChild(child);
  }
  return 0;
}

void CControlsDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_GALLERY_EDIT, m_edit);
  DDX_Control(pDX, IDC_GALLERY_FONT_COMBO, m_font);
  DDX_Control(pDX, IDC_GALLERY_SIZE_COMBO, m_size);
  DDX_Control(pDX, IDC_GALLERY_FONT_THUMB, m_thumb);
  DDX_Control(pDX, IDC_GALLERY_FONT_UP, m_up);
  DDX_Control(pDX, IDC_GALLERY_FONT_DOWN, m_down);
  DDX_Control(pDX, IDC_GALLERY_PROBE, m_probe);
  DDX_Control(pDX, IDC_GALLERY_BELOW, m_below);
  DDX_Control(pDX, IDC_GALLERY_CONTROLS_CLOSE, m_close);
}

BOOL CControlsDlg::OnInitDialog() {
  CLoggedDlg::OnInitDialog();
  ::SetWindowPos(m_hWnd, nullptr, kPlace.x, kPlace.y, Background()->Width(), Background()->Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  // The text layer dialog's places.
  m_edit.MoveWindow(59, 49, 300, 19);
  m_font.MoveWindow(59, 81, 110, 19);
  m_size.MoveWindow(209, 81, 46, 19);
  m_below.MoveWindow(209, 120, 46, 19);
  m_probe.MoveWindow(420, 47, 83, 23);
  m_close.MoveWindow(965, 11, 15, 13);
  m_up.MoveWindow(168, 99, 11, 11);
  m_down.MoveWindow(168, 185, 11, 11);
  m_thumb.SetThumbRect({168, 110, 179, 138});
  m_font.SetGeometry(110, 19);
  m_size.SetGeometry(46, 19);
  for (const wchar_t* face : kFaces) m_font.AddString(face, static_cast<int>(std::wcslen(face)) + 1);
  for (const wchar_t* size : kSizes) m_size.AddString(size, static_cast<int>(std::wcslen(size)) + 1);
  m_font.SetHelpers(&m_thumb, &m_up, &m_down);
  m_font.SetCurSel(0);
  m_size.SetCurSel(0);
  for (CImageWnd* helper : {static_cast<CImageWnd*>(&m_thumb), &m_up, &m_down}) {
    helper->m_bVisible = false;
    helper->ShowWindow(SW_HIDE);
  }
  m_edit.SetText(L"Marquee demo...", 16);

  auto list = std::make_unique<CImageScrollList>(
      LoadSkinImage(IDB_LIST_UP_NORMAL), LoadSkinImage(IDB_LIST_UP_HOVER), LoadSkinImage(IDB_LIST_DOWN_NORMAL),
      LoadSkinImage(IDB_LIST_DOWN_HOVER), nullptr, nullptr, LoadSkinImage(IDB_LAYER_VISIBLE_ICON),
      LoadSkinImage(IDB_LAYER_HIDDEN_ICON), LoadSkinImage(IDB_LAYER_ROW), LoadSkinImage(IDB_LAYER_ROW_HIGHLIGHTED),
      m_hWnd, 132.0f, 614.0f, 218.0f, 84.0f);
  list->AttachScene(&m_rows);
  m_pList = static_cast<CImageScrollList*>(AddWindowlessControl(std::move(list)));
  for (const vexlo::LayerKindRow& kind : vexlo::LayerKinds()) {
    vexlo::LayerRecord layer;
    layer.Kind = static_cast<int32_t>(kind.kind);
    const std::wstring label = vexlo::LayerLabel(layer);
    m_pList->AddLayerRow(label.c_str(), static_cast<int>(label.size()) + 1, layer);
  }
  AddWindowlessControl(std::make_unique<CImageButton>(
      L"", 0, LoadSkinImage(IDB_REMOVE_NORMAL), LoadSkinImage(IDB_REMOVE_HOVER), LoadSkinImage(IDB_REMOVE_PRESSED),
      kRemoveButton, m_hWnd, 12.0f, nullptr, 36.0f, 664.0f, 91.0f, 24.0f, 36.0f, 664.0f, 91.0f, 24.0f));

  Compose();
  LogRows("rows");
  CRect rect;
  GetWindowRect(&rect);
  GalleryLog().Line("ready controls %d %d", rect.left, rect.top);
  return TRUE;
}

void CControlsDlg::LogState() {
  const CRect size = m_size.RectInParent();
  GalleryLog().Line("state edit='%s' caret=%d caretx=%d scroll=%d hotkeys=%d font=%d:%d:%d size=%d:%d:%dx%d thumb=%d",
                    Narrow(m_edit.GetText()).c_str(), m_edit.Buffer().Caret(),
                    static_cast<int>(m_edit.PrefixWidth(m_edit.Buffer().Caret() + 1)), m_edit.ScrollOffset(),
                    m_edit.HasHotKeys() ? 1 : 0, m_font.IsOpen() ? 1 : 0, m_font.GetCurSel(), m_font.GetFirstVisible(),
                    m_size.IsOpen() ? 1 : 0, m_size.GetCurSel(), size.Width(), size.Height(), m_thumb.Position());
}

void CControlsDlg::LogRows(const char* event) {
  std::string line = event;
  for (const auto& row : m_pList->Rows()) {
    line += " " + std::to_string(row.Id) + ":" + Narrow(row.Label) + ":" + std::to_string(row.Visible) + ":" +
            std::to_string(row.Selected);
  }
  GalleryLog().Line("%s", line.c_str());
}

void CControlsDlg::Compose() {
  CLoggedDlg::Compose();
  LogState();
}

void CControlsDlg::DrawOverlay(Gdiplus::Graphics& graphics) {
  if (m_pList != nullptr) m_pList->DrawDropMarker(graphics);
}

LRESULT CControlsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    // A press on the dialog itself (not on a control window) closes the lists.
    m_font.Close();
    m_size.Close();
  }
  return CLoggedDlg::WindowProc(message, wParam, lParam);
}

LRESULT CControlsDlg::OnSkinClick(WPARAM id, LPARAM) {
  const int control = static_cast<int>(id);
  if (control == CImageScrollList::kUpButtonId) {
    m_pList->ScrollUp();
  } else if (control == CImageScrollList::kDownButtonId) {
    m_pList->ScrollDown();
  } else if (control == kRemoveButton) {
    vexlo::LayerRecord selected;
    if (m_pList->GetSelectedLayer(selected)) {
      m_pList->RemoveLayerRow(selected.Id, static_cast<LayerKind>(selected.Kind));
    } else if (!m_pList->Rows().empty()) {
      const auto& last = m_pList->Rows().back();
      m_pList->RemoveLayerRow(last.Id, static_cast<LayerKind>(last.Kind));
    }
    LogRows("removed");
  }
  GalleryLog().Line("skin-click %d scroll=%.3f", control, m_pList->ScrollPosition());
  return 0;
}

LRESULT CControlsDlg::OnSelChange(WPARAM, LPARAM) {
  GalleryLog().Line("selchange font=%d size=%d", m_font.GetCurSel(), m_size.GetCurSel());
  return 0;
}

LRESULT CControlsDlg::OnLayerSelected(WPARAM, LPARAM) {
  LogRows("layer-selected");
  return 0;
}

LRESULT CControlsDlg::OnLayerOpen(WPARAM, LPARAM) {
  GalleryLog().Line("layer-open");
  return 0;
}

LRESULT CControlsDlg::OnLayerMoved(WPARAM target, LPARAM moved) {
  GalleryLog().Line("layer-moved %d %d after=%d", static_cast<int>(target), static_cast<int>(moved),
                    CImageScrollList::IsDropAfterLast() ? 1 : 0);
  LogRows("before-move");
  return 0;
}

LRESULT CControlsDlg::OnLayerVisibility(WPARAM id, LPARAM visible) {
  GalleryLog().Line("layer-visibility %d %d", static_cast<int>(id), static_cast<int>(visible));
  return 0;
}

void CControlsDlg::OnProbe() {
  // Another window asks for the edit field's paste key: free unless the field has the focus.
  const BOOL registered = ::RegisterHotKey(m_probe.m_hWnd, 77, MOD_CONTROL, 'V');
  if (registered) ::UnregisterHotKey(m_probe.m_hWnd, 77);
  GalleryLog().Line("probe-hotkey %d edit-hotkeys=%d", registered ? 1 : 0, m_edit.HasHotKeys() ? 1 : 0);
  LogRows("rows");
}

void CControlsDlg::OnBelow() { GalleryLog().Line("command below"); }

void CControlsDlg::OnArrow(UINT id) { m_thumb.MoveBy(id == IDC_GALLERY_FONT_UP ? -5 : 5); }

void CControlsDlg::OnClose() { EndDialog(IDCANCEL); }
