#include "image_edit.h"

#include <algorithm>
#include <cmath>

#include "afx_shell.h"
#include "skin_defs.h"
#include "skin_ids.h"

namespace {

constexpr Gdiplus::ARGB kTextColor = 0xFEFFFFFF;
constexpr Gdiplus::REAL kFontPoints = 9.0f;

const Gdiplus::RectF kTextArea(0, 0, static_cast<Gdiplus::REAL>(CImageEdit::kTextAreaWidth),
                               static_cast<Gdiplus::REAL>(CImageEdit::kFieldHeight));

void FillSelection(Gdiplus::Graphics& graphics, const Gdiplus::RectF& rect) {
  if (!(rect.Width > 0) || !(rect.Height > 0)) return;
  Gdiplus::LinearGradientBrush gradient(rect, Gdiplus::Color(0xFF000000), Gdiplus::Color(0xFFFF0000), 90.0f, FALSE);
  graphics.FillRectangle(&gradient, rect);
}

}  // namespace

BEGIN_MESSAGE_MAP(CImageEdit, CImageWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_TIMER()
  ON_WM_GETDLGCODE()
  ON_WM_HOTKEY()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CImageEdit::CImageEdit() = default;

CImageEdit::~CImageEdit() {
  m_measure.reset();  // before the bitmap it measures on
  m_measureBitmap.reset();
}

void CImageEdit::LoadImages() { CImageWnd::LoadImages(IDB_EDIT_FIELD, IDB_EDIT_FIELD, IDB_EDIT_FIELD); }

void CImageEdit::ReloadImages() {
  CImageWnd::ReloadImages();
  const bool caretShown = m_pCaretImage != nullptr;
  m_caretOn = LoadSkinImage(IDB_EDIT_CARET_ON);
  m_caretOff = LoadSkinImage(IDB_EDIT_CARET_OFF);
  m_pCaretImage = caretShown ? m_caretOn.get() : nullptr;
}

void CImageEdit::ReleaseImages() {
  CImageWnd::ReleaseImages();
  m_pCaretImage = nullptr;
  m_caretOn.reset();
  m_caretOff.reset();
}

void CImageEdit::EnsureDrawingObjects() {
  if (!m_font) m_font = MakeSkinFont(kSkinLabelFamily, kFontPoints, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  if (!m_boldFont) m_boldFont = MakeSkinFont(kSkinLabelFamily, kFontPoints, Gdiplus::FontStyleBold, Gdiplus::UnitPoint);
  if (!m_brush) m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(kTextColor));
  if (!m_format) {
    m_format = std::make_unique<Gdiplus::StringFormat>();
    m_format->SetAlignment(Gdiplus::StringAlignmentNear);
    // A caret after a space must move past it.
    m_format->SetFormatFlags(Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  }
  if (!m_measure) {
    m_measureBitmap = std::make_unique<Gdiplus::Bitmap>(1, 1, PixelFormat32bppARGB);
    m_measure = std::make_unique<Gdiplus::Graphics>(m_measureBitmap.get());
  }
}

float CImageEdit::PrefixWidth(int count) {
  count = std::clamp(count, 0, m_buffer.Length());
  if (count == 0) return 0.0f;
  EnsureDrawingObjects();
  Gdiplus::RectF bounds;
  m_measure->MeasureString(m_buffer.Text().c_str(), count, m_font.get(), kTextArea, m_format.get(), &bounds);
  return bounds.Width;
}

std::vector<float> CImageEdit::PrefixWidths() {
  std::vector<float> widths;
  widths.reserve(static_cast<size_t>(m_buffer.Length()) + 1);
  for (int k = 0; k <= m_buffer.Length(); ++k) widths.push_back(PrefixWidth(k));
  return widths;
}

int CImageEdit::CaretIndexAt(int x) {
  CRect client;
  GetClientRect(&client);
  return skin::CaretIndexFromX(PrefixWidths(), x, m_scrollOffset, client.Width(), kFieldWidth);
}

void CImageEdit::KeepCaretInView() {
  m_scrollOffset = skin::KeepCaretInView(PrefixWidth(m_buffer.Caret() + 1), m_scrollOffset, kFieldWidth);
}

void CImageEdit::SetText(const wchar_t* text, int length) {
  std::wstring contents;
  if (text != nullptr && length > 0) {
    const wchar_t* end = text;
    while (end - text < length && *end != L'\0') ++end;
    contents.assign(text, end);
  }
  const bool enable = !contents.empty();
  m_buffer.SetText(std::move(contents));
  m_scrollOffset = 0;
  KeepCaretInView();
  if (enable && m_hWnd != nullptr) EnableWindow(TRUE);
}

void CImageEdit::Draw(Gdiplus::Graphics& graphics) {
  EnsureDrawingObjects();
  Gdiplus::Bitmap textBitmap(kTextAreaWidth, kFieldHeight, PixelFormat32bppARGB);
  Gdiplus::Graphics text(&textBitmap);
  text.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  const std::wstring& contents = m_buffer.Text();
  Gdiplus::RectF measured;
  text.MeasureString(contents.c_str(), static_cast<INT>(contents.size()), m_font.get(), kTextArea, m_format.get(),
                     &measured);
  if (m_buffer.IsAllSelected()) {
    FillSelection(text, measured);
  } else if (m_buffer.IsSelecting() && m_buffer.AnchorX() != m_buffer.EndX()) {
    const int left = std::min(m_buffer.AnchorX(), m_buffer.EndX());
    const int right = std::max(m_buffer.AnchorX(), m_buffer.EndX());
    FillSelection(text, Gdiplus::RectF(static_cast<Gdiplus::REAL>(left), measured.Y,
                                       static_cast<Gdiplus::REAL>(right - left), measured.Height));
  }
  text.DrawString(contents.c_str(), static_cast<INT>(contents.size()),
                  m_buffer.IsAllSelected() ? m_boldFont.get() : m_font.get(), kTextArea, m_format.get(), m_brush.get());
  if (m_pCaretImage != nullptr && m_pCaretImage->IsLoaded()) {
    const float width = PrefixWidth(m_buffer.Caret() + 1);
    const float x = width < 3 ? width : width - 3;
    text.DrawImage(m_pCaretImage->Get(), Gdiplus::RectF(x, 2, 1, 12));
  }

  Gdiplus::Bitmap field(kFieldWidth, kFieldHeight, PixelFormat32bppARGB);
  Gdiplus::Graphics fieldGraphics(&field);
  DrawSkinImage(fieldGraphics, m_pNormalImage,
                Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(kFieldWidth), static_cast<Gdiplus::REAL>(kFieldHeight)));
  fieldGraphics.DrawImage(&textBitmap, Gdiplus::RectF(0, 0, kFieldWidth, kFieldHeight),
                          static_cast<Gdiplus::REAL>(m_scrollOffset), 0, kFieldWidth, kFieldHeight, Gdiplus::UnitPixel);
  if (m_pNormalImage == nullptr || !m_pNormalImage->IsLoaded()) return;
  const CRect rect = RectInParent();
  graphics.DrawImage(&field, Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                                            static_cast<Gdiplus::REAL>(rect.Width()),
                                            static_cast<Gdiplus::REAL>(rect.Height())));
}

void CImageEdit::RestartCaretTimer() {
  KillTimer(kCaretTimer);
  SetTimer(kCaretTimer, kCaretPeriodMs);
}

void CImageEdit::OnLButtonDown(UINT flags, CPoint point) {
  const int k = CaretIndexAt(point.x);
  m_buffer.Press(k, static_cast<int>(PrefixWidth(k)));
  // A click shows the text from its start unless that would hide the caret.
  m_scrollOffset = 0;
  KeepCaretInView();
  RestartCaretTimer();
  RequestRedraw();
  CImageWnd::OnLButtonDown(flags, point);
}

void CImageEdit::OnMouseMove(UINT flags, CPoint point) {
  if (!m_buffer.IsSelectionDone()) {
    const int k = CaretIndexAt(point.x);
    m_buffer.Drag(static_cast<int>(PrefixWidth(k)));
    std::wstring prefix = m_buffer.Text().substr(0, static_cast<size_t>(k));
    if (prefix != m_lastPrefix && m_buffer.IsSelecting()) RequestRedraw();
    m_lastPrefix = std::move(prefix);
  }
  CImageWnd::OnMouseMove(flags, point);
}

void CImageEdit::OnLButtonUp(UINT flags, CPoint point) {
  m_buffer.Release(CaretIndexAt(point.x));
  m_scrollOffset = 0;
  KeepCaretInView();
  RestartCaretTimer();
  RequestRedraw();
  CImageWnd::OnLButtonUp(flags, point);
}

void CImageEdit::OnLButtonDblClk(UINT, CPoint) {
  m_buffer.SelectAll();
  RequestRedraw();
}

BOOL CImageEdit::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
  return TRUE;
}

void CImageEdit::RegisterHotKeys() {
  if (m_bHotKeys) return;
  // Each one alone: another program may hold one of them.
  const bool paste = ::RegisterHotKey(m_hWnd, kPasteHotKey, MOD_CONTROL, 'V') != FALSE;
  const bool copy = ::RegisterHotKey(m_hWnd, kCopyHotKey, MOD_CONTROL, 'C') != FALSE;
  const bool cut = ::RegisterHotKey(m_hWnd, kCutHotKey, MOD_CONTROL, 'X') != FALSE;
  m_bHotKeys = paste || copy || cut;
}

void CImageEdit::UnregisterHotKeys() {
  if (!m_bHotKeys || m_hWnd == nullptr) return;
  ::UnregisterHotKey(m_hWnd, kPasteHotKey);
  ::UnregisterHotKey(m_hWnd, kCopyHotKey);
  ::UnregisterHotKey(m_hWnd, kCutHotKey);
  m_bHotKeys = false;
}

void CImageEdit::OnSetFocus(CWnd*) {
  RegisterHotKeys();
  Default();
}

void CImageEdit::OnKillFocus(CWnd*) {
  UnregisterHotKeys();
  KillTimer(kCaretTimer);
  const bool hadCaret = m_pCaretImage != nullptr;
  m_pCaretImage = nullptr;
  if (hadCaret) RequestRedraw();
  Default();
}

void CImageEdit::OnDestroy() {
  UnregisterHotKeys();
  KillTimer(kCaretTimer);
  Default();
}

void CImageEdit::OnTimer(UINT_PTR id) {
  if (id != kCaretTimer) {
    Default();
    return;
  }
  m_pCaretImage = m_bBlink ? m_caretOn.get() : m_caretOff.get();
  m_bBlink = !m_bBlink;
  RequestRedraw();
}

UINT CImageEdit::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CImageEdit::Paste() {
  std::wstring text;
  if (!AfxGetClipboardText(m_hWnd, &text)) return;
  m_buffer.Paste(text);
}

void CImageEdit::Copy() { AfxSetClipboardText(m_hWnd, m_buffer.SelectedText()); }

void CImageEdit::Cut() {
  const std::wstring selected = m_buffer.SelectedText();
  if (selected.empty()) return;
  // The field gives the text up only when the clipboard took it.
  if (AfxSetClipboardText(m_hWnd, selected)) m_buffer.Cut();
  KeepCaretInView();
}

void CImageEdit::OnHotKey(UINT id, UINT, UINT) {
  switch (id) {
    case kPasteHotKey: Paste(); break;
    case kCopyHotKey: Copy(); break;
    case kCutHotKey: Cut(); break;
    default: Default(); return;
  }
  RequestRedraw();
}

bool CImageEdit::HandleKeyDown(UINT key) {
  switch (key) {
    case VK_BACK: return m_buffer.Backspace();
    case VK_DELETE: return m_buffer.Delete();
    case VK_LEFT: return m_buffer.Left();
    case VK_RIGHT: return m_buffer.Right();
    default: return false;
  }
}

BOOL CImageEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd != m_hWnd || !IsWindowEnabled()) return CImageWnd::PreTranslateMessage(pMsg);
  if (pMsg->message == WM_CHAR) {
    // Taken before the dialog sees it (it would read characters as mnemonics). Backspace
    // arrives here as a character after its key-down already acted.
    m_buffer.Type(static_cast<wchar_t>(pMsg->wParam));
    KeepCaretInView();
    RequestRedraw();
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN) {
    HandleKeyDown(static_cast<UINT>(pMsg->wParam));
    KeepCaretInView();
    RequestRedraw();
  }
  return CImageWnd::PreTranslateMessage(pMsg);
}
