#include "image_static2.h"

#include <algorithm>
#include <cwchar>

#include "skin_defs.h"

BEGIN_MESSAGE_MAP(CImageStatic2, CImageWnd)
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CImageStatic2::CImageStatic2() { SetText(L"Static"); }

void CImageStatic2::SetText(const wchar_t* text) {
  m_text.fill(L'\0');
  if (text == nullptr) return;
  std::copy_n(text, std::min(std::wcslen(text), m_text.size() - 1), m_text.begin());
}

void CImageStatic2::SetFont(float points) {
  m_fontPoints = points;
  m_font.reset();
}

void CImageStatic2::SetColor(Gdiplus::ARGB color) {
  m_color = color;
  m_brush.reset();
}

void CImageStatic2::EnsureDrawingObjects() {
  if (!m_font) m_font = MakeSkinFont(kSkinLabelFamily, m_fontPoints, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  if (!m_linkFont) m_linkFont = MakeSkinFont(kSkinLabelFamily, 10, Gdiplus::FontStyleUnderline, Gdiplus::UnitPoint);
  if (!m_brush) m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(m_color));
}

void CImageStatic2::Draw(Gdiplus::Graphics& graphics) {
  ::OutputDebugStringW(L"CImageStatic()\n");
  EnsureDrawingObjects();
  const CRect rect = RectInParent();
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  graphics.DrawString(m_text.data(), -1, IsShowingLinkFont() ? m_linkFont.get() : m_font.get(),
                      Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left + 5), static_cast<Gdiplus::REAL>(rect.top + 4),
                                     static_cast<Gdiplus::REAL>(rect.Width()), static_cast<Gdiplus::REAL>(rect.Height())),
                      &format, m_brush.get());
  ::OutputDebugStringW(L"CImageStatic() = Finish\n");
}

void CImageStatic2::OnMouseHover(UINT flags, CPoint point) {
  m_bHovered = true;
  if (m_nMode == kModeLink) RequestRedraw();
  CImageWnd::OnMouseHover(flags, point);
}

void CImageStatic2::OnMouseLeave() {
  m_bHovered = false;
  if (m_nMode == kModeLink) RequestRedraw();
  CImageWnd::OnMouseLeave();
}
