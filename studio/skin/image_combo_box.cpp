#include "image_combo_box.h"

#include <algorithm>

#include "combo_rules.h"
#include "skin_defs.h"
#include "skin_ids.h"

namespace {

constexpr Gdiplus::ARGB kComboTextColor = 0xFEFFFFFF;

Gdiplus::RectF ToRectF(int left, int top, int width, int height) {
  return {static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(top), static_cast<Gdiplus::REAL>(width),
          static_cast<Gdiplus::REAL>(height)};
}

}  // namespace

// --- common part ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CImageComboBase, CImageWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CImageComboBase::CImageComboBase() = default;
CImageComboBase::~CImageComboBase() = default;

void CImageComboBase::SetGeometry(int width, int height) {
  m_box = {0, 0, width, height};
  m_list = {0, height, width, height};
  const int grown = std::min(GetCount(), MaxShownRows());
  m_list.bottom += grown * height;
}

int CImageComboBase::AddString(const wchar_t* text, int length) {
  std::wstring copy;
  if (text != nullptr && length > 0) {
    const wchar_t* end = text;
    while (end - text < length && *end != L'\0') ++end;
    copy.assign(text, end);
  }
  m_texts.push_back(std::make_unique<std::wstring>(std::move(copy)));
  ComboItem item;
  item.index = GetCount();
  item.text = m_texts.back()->c_str();
  m_items.push_back(item);
  if (ListGrowsWithItem(GetCount())) m_list.bottom += m_box.bottom - m_box.top;
  return item.index;
}

const wchar_t* CImageComboBase::ItemText(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(index)].text;
}

bool CImageComboBase::SetCurSel(int index) {
  if (index < 0) return false;
  if (index >= GetCount()) {
    m_nSelected = 0;
    ShowSelectionAtTop(0);
    return false;
  }
  m_nSelected = index;
  ShowSelectionAtTop(index);
  if (m_hWnd != nullptr) ::SendMessageW(::GetParent(m_hWnd), UM_SKIN_SELCHANGE, 0, 0);
  return true;
}

int CImageComboBase::GetSelectedItem(ComboItem* destination) const {
  if (destination != nullptr && m_nSelected >= 0 && m_nSelected < GetCount()) {
    *destination = m_items[static_cast<size_t>(m_nSelected)];
  }
  return m_nSelected;
}

int CImageComboBase::HighlightedItem() const {
  for (const auto& item : m_items) {
    if (item.highlighted != 0) return item.index;
  }
  return -1;
}

void CImageComboBase::LoadSixImages(const std::array<UINT, 6>& ids) {
  m_extraIds = {ids[3], ids[4], ids[5]};
  CImageWnd::LoadImages(ids[0], ids[1], ids[2]);  // reloads the extra three as well
}

void CImageComboBase::ReloadImages() {
  CImageWnd::ReloadImages();
  if (m_extraIds[0] == 0) return;
  m_unusedImage = LoadSkinImage(m_extraIds[0]);
  m_listImage = LoadSkinImage(m_extraIds[1]);
  m_highlightImage = LoadSkinImage(m_extraIds[2]);
}

void CImageComboBase::ReleaseImages() {
  CImageWnd::ReleaseImages();
  m_unusedImage.reset();
  m_listImage.reset();
  m_highlightImage.reset();
}

POINT CImageComboBase::ToParent(CPoint point) const {
  POINT p = point;
  ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &p, 1);
  return p;
}

void CImageComboBase::LayOutRows() {
  const CRect window = RectInParent();
  const int boxHeight = m_box.bottom - m_box.top;
  const int shown = skin::ShownRowCount(GetCount(), FirstVisible(), MaxShownRows());
  for (int row = 0; row < shown; ++row) {
    m_items[static_cast<size_t>(FirstVisible() + row)].row =
        skin::ComboRowRect(window.left, window.top, window.right, boxHeight, row);
  }
}

void CImageComboBase::ClearHighlights() {
  for (auto& item : m_items) item.highlighted = 0;
}

void CImageComboBase::ApplyOpenState() {
  if (m_hWnd == nullptr) return;
  if (m_bOpen) {
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, m_list.right - m_list.left, skin::OpenComboHeight(m_box, m_list),
                   SWP_NOMOVE | SWP_NOACTIVATE);
    LayOutRows();
  } else {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_box.right - m_box.left, m_box.bottom - m_box.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ClearHighlights();
  }
  ShowHelpers(m_bOpen);
}

void CImageComboBase::Close() {
  if (!m_bOpen) return;
  m_bOpen = false;
  ApplyOpenState();
  RequestRedraw();
}

void CImageComboBase::SelectFromScroll(int first) {
  m_nSelected = first;
  if (m_bOpen) ApplyOpenState();
  RequestRedraw();
}

void CImageComboBase::OnLButtonDown(UINT flags, CPoint point) {
  if (skin::InsideStrict(m_box, point.x, point.y)) {
    m_bOpen = !m_bOpen;
  } else if (m_bOpen) {
    const POINT p = ToParent(point);
    const CRect window = RectInParent();
    const int row = skin::ComboRowAt(GetCount(), FirstVisible(), MaxShownRows(), window.left, window.top,
                                     window.right, m_box.bottom - m_box.top, p.x, p.y);
    if (row >= 0) {
      m_nSelected = row;
      m_bOpen = false;
      ApplyOpenState();
      SetCurrentImage(m_pPressedImage);
      RequestRedraw();
      CImageWnd::OnLButtonDown(flags, point);
      HWND parent = ::GetParent(m_hWnd);
      // A parent that watches presses through WM_SETCURSOR sees the release of the choice.
      ::SendMessageW(parent, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(HTNOWHERE, WM_LBUTTONUP));
      ::SendMessageW(parent, UM_SKIN_SELCHANGE, 0, 0);
      return;
    }
    // A press between rows or beside them keeps the list as it is.
  }
  ApplyOpenState();
  SetCurrentImage(m_pPressedImage);
  RequestRedraw();
  CImageWnd::OnLButtonDown(flags, point);
}

void CImageComboBase::OnMouseMove(UINT flags, CPoint point) {
  if (m_bOpen) {
    const POINT p = ToParent(point);
    bool changed = false;
    const int shown = skin::ShownRowCount(GetCount(), FirstVisible(), MaxShownRows());
    for (int i = 0; i < GetCount(); ++i) {
      auto& item = m_items[static_cast<size_t>(i)];
      const bool onRow = i >= FirstVisible() && i < FirstVisible() + shown && skin::InsideStrict(item.row, p.x, p.y);
      if ((item.highlighted != 0) != onRow) changed = true;
      item.highlighted = onRow ? 1 : 0;
    }
    if (changed) RequestRedraw();
  }
  CImageWnd::OnMouseMove(flags, point);
}

void CImageComboBase::OnMouseHover(UINT flags, CPoint point) {
  if (skin::InsideStrict(m_box, point.x, point.y)) {
    CImageWnd::OnMouseHover(flags, point);
  } else {
    Default();
  }
}

void CImageComboBase::OnKillFocus(CWnd* next) {
  // Focus going to the list's own thumb or arrows keeps it open.
  if (m_bOpen && (next == nullptr || !IsHelper(next->m_hWnd))) Close();
  Default();
}

void CImageComboBase::Draw(Gdiplus::Graphics& graphics) {
  if (!m_font) m_font = MakeSkinFont(kSkinLabelFamily, 8.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  if (!m_brush) m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(kComboTextColor));
  const CRect window = RectInParent();
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  const int boxWidth = m_box.right - m_box.left;
  const int boxHeight = m_box.bottom - m_box.top;
  if (m_bOpen) {
    DrawSkinImage(graphics, m_listImage.get(),
                  ToRectF(window.left, window.top + m_list.top, m_list.right - m_list.left, m_list.bottom - m_list.top));
    const int shown = skin::ShownRowCount(GetCount(), FirstVisible(), MaxShownRows());
    for (int row = 0; row < shown; ++row) {
      const ComboItem& item = m_items[static_cast<size_t>(FirstVisible() + row)];
      const RECT rect = skin::ComboRowRect(window.left, window.top, window.right, boxHeight, row);
      if (item.highlighted != 0) {
        DrawSkinImage(graphics, m_highlightImage.get(),
                      ToRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
      }
      graphics.DrawString(item.text, -1, m_font.get(),
                          ToRectF(rect.left + 5, rect.top, rect.right - rect.left, rect.bottom - rect.top), &format,
                          m_brush.get());
    }
  }
  DrawSkinImage(graphics, m_pCurrentImage, ToRectF(window.left, window.top, boxWidth, boxHeight));
  if (const wchar_t* text = ItemText(m_nSelected)) {
    graphics.DrawString(text, -1, m_font.get(), ToRectF(window.left + 5, window.top, boxWidth, boxHeight), &format,
                        m_brush.get());
  }
}

// --- five rows with a scroll thumb ---------------------------------------------------------

BEGIN_MESSAGE_MAP(CImageComboBox, CImageComboBase)
  ON_MESSAGE(UM_SKIN_SCROLLPOS, &CImageComboBox::OnScrollPos)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

void CImageComboBox::LoadImages() {
  LoadSixImages({IDB_FONT_COMBO_NORMAL, IDB_FONT_COMBO_HOVER, IDB_FONT_COMBO_PRESSED, IDB_FONT_COMBO_DISABLED,
                 IDB_FONT_COMBO_LIST, IDB_FONT_COMBO_ROW_HIGHLIGHT});
}

void CImageComboBox::SetHelpers(CImageScrollBar* thumb, CImageWnd* up, CImageWnd* down) {
  m_pThumb = thumb;
  m_pUp = up;
  m_pDown = down;
  if (m_pThumb != nullptr && m_hWnd != nullptr) m_pThumb->SetTarget(m_hWnd);
}

void CImageComboBox::ShowHelpers(bool show) {
  for (CImageWnd* helper : {static_cast<CImageWnd*>(m_pThumb), m_pUp, m_pDown}) {
    if (helper == nullptr) continue;
    helper->m_bVisible = show;
    if (helper->m_hWnd != nullptr) ::ShowWindow(helper->m_hWnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
}

bool CImageComboBox::IsHelper(HWND window) const {
  if (window == nullptr) return false;
  for (const CImageWnd* helper : {static_cast<const CImageWnd*>(m_pThumb), static_cast<const CImageWnd*>(m_pUp),
                                  static_cast<const CImageWnd*>(m_pDown)}) {
    if (helper != nullptr && helper->m_hWnd == window) return true;
  }
  return false;
}

void CImageComboBox::ShowSelectionAtTop(int index) {
  m_nFirstVisible = std::max(0, std::min(index, GetCount() - kVisibleRows));
}

LRESULT CImageComboBox::OnScrollPos(WPARAM position, LPARAM) {
  const int first = skin::FirstVisibleForScroll(static_cast<int>(position), GetCount(), kVisibleRows, kMaxItems);
  if (first == m_nFirstVisible) return 0;
  m_nFirstVisible = first;
  SelectFromScroll(first);
  return 0;
}

BOOL CImageComboBox::OnMouseWheel(UINT, short delta, CPoint) {
  if (!m_bOpen) return static_cast<BOOL>(Default());  // a closed list leaves the wheel alone
  const int step = delta < 0 ? kWheelStep : -kWheelStep;
  if (m_pThumb != nullptr && m_pThumb->m_hWnd != nullptr) {
    m_pThumb->MoveBy(step);  // the thumb reports its new position back to us
  } else {
    const int first = std::clamp(m_nFirstVisible + (delta < 0 ? 1 : -1), 0, std::max(0, GetCount() - kVisibleRows));
    if (first != m_nFirstVisible) {
      m_nFirstVisible = first;
      SelectFromScroll(first);
    }
  }
  return TRUE;
}

// --- every row -----------------------------------------------------------------------------

void CImageComboBox2::SetImages(UINT normal, UINT hover, UINT pressed, UINT unused, UINT list, UINT highlight) {
  LoadSixImages({normal, hover, pressed, unused, list, highlight});
}
