#include "image_check_box.h"

#include <algorithm>
#include <cwchar>

#include "skin_defs.h"
#include "skin_ids.h"

const std::array<UINT, 6> CImageCheckBox2::kImageIds{IDB_MARQUEE_HOVER,   IDB_MARQUEE_NORMAL,         IDB_MARQUEE_PRESSED,
                                                     IDB_MARQUEE_CHECKED_HOVER, IDB_MARQUEE_CHECKED, IDB_MARQUEE_CHECKED_PRESSED};

CImageCheckBox::CImageCheckBox(SkinImagePtr uncheckedNormal, SkinImagePtr uncheckedHover,
                               SkinImagePtr uncheckedPressed, SkinImagePtr checkedNormal, SkinImagePtr checkedHover,
                               SkinImagePtr checkedPressed, int controlId, HWND owner, float x, float y, float width,
                               float height)
    : CImageControl(controlId, owner, x, y, width, height),
      m_unchecked{std::move(uncheckedNormal), std::move(uncheckedHover), std::move(uncheckedPressed)},
      m_checked{std::move(checkedNormal), std::move(checkedHover), std::move(checkedPressed)},
      m_pCurrent(m_unchecked[kNormal].get()) {
  Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.3f, 0}, {0, 0, 0, 0, 1}}};
  m_dimming.SetColorMatrix(&matrix);
}

int CImageCheckBox::HandleMouse(UINT message, float x, float y) {
  if (IsDisabled()) return 0;
  if (!Contains(x, y)) {
    if (m_nPressed && message == WM_LBUTTONUP) {
      m_nPressed = 0;
      m_pCurrent = Own(kNormal);
      RequestRedraw();
      return 1;
    }
    if (m_pCurrent == m_unchecked[kHover].get() || m_pCurrent == m_checked[kHover].get()) {
      m_pCurrent = Own(kNormal);
      RequestRedraw();
      return 1;
    }
    return 0;
  }
  switch (message) {
    case WM_MOUSEMOVE:
      if (m_pCurrent == m_unchecked[kHover].get() || m_nPressed) return 1;
      m_pCurrent = Own(kHover);
      RequestRedraw();
      return 1;
    case WM_LBUTTONDOWN:
      m_nPressed = 1;
      m_pCurrent = Own(kPressed);
      RequestRedraw();
      return 1;
    case WM_LBUTTONUP:
      if (!m_nPressed) return 1;
      m_nPressed = 0;
      // The state does not change here: the owner answers the click with SetCheck.
      m_pCurrent = Own(kNormal);
      RequestRedraw();
      SendClick();
      return 1;
    default:
      return 1;
  }
}

int CImageCheckBox::ResetState() {
  m_nPressed = 0;
  if (m_pCurrent == m_unchecked[kNormal].get()) return 0;
  m_pCurrent = Own(kNormal);
  return 1;
}

void CImageCheckBox::SetCheck(int checked) {
  m_nChecked = checked ? 1 : 0;
  m_pCurrent = Own(kNormal);
  RequestRedraw();
}

void CImageCheckBox::Draw(Gdiplus::Graphics& graphics) {
  if (!IsDisabled()) {
    DrawSkinImage(graphics, m_pCurrent, Rect());
    return;
  }
  const CSkinImage* image = m_unchecked[kNormal].get();
  if (image == nullptr || !image->IsLoaded()) return;
  graphics.DrawImage(image->Get(), Rect(), 0, 0, static_cast<Gdiplus::REAL>(image->Width()),
                     static_cast<Gdiplus::REAL>(image->Height()), Gdiplus::UnitPixel, &m_dimming);
}

BEGIN_MESSAGE_MAP(CImageCheckBox2, CImageWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

void CImageCheckBox2::LoadImages() {
  for (size_t i = 0; i < kImageIds.size(); ++i) m_images[i] = LoadSkinImage(kImageIds[i]);
  ShowState();
}

void CImageCheckBox2::ReleaseImages() {
  CImageWnd::ReleaseImages();
  for (auto& image : m_images) image.reset();
}

void CImageCheckBox2::ShowState() {
  // Per state: hover 0, normal 1, pressed 2 in kImageIds' order.
  m_pHoverImage = StateImage(m_nChecked, 0);
  m_pNormalImage = StateImage(m_nChecked, 1);
  m_pPressedImage = StateImage(m_nChecked, 2);
  m_pCurrentImage = m_pNormalImage;
}

void CImageCheckBox2::SetLabel(const wchar_t* label) {
  m_label.fill(L'\0');
  if (label == nullptr) return;
  std::copy_n(label, std::min(std::wcslen(label), m_label.size() - 1), m_label.begin());
}

bool CImageCheckBox2::InCheckSquare(CPoint point) {
  return point.x >= kCheckSquare.left && point.x <= kCheckSquare.right && point.y >= kCheckSquare.top &&
         point.y <= kCheckSquare.bottom;
}

void CImageCheckBox2::OnLButtonDown(UINT flags, CPoint point) {
  // Outside the square a press is nothing at all: no state, no redraw, no click command.
  if (!InCheckSquare(point)) return;
  m_nChecked = m_nChecked ? 0 : 1;
  m_pPressedImage = StateImage(m_nChecked, 2);
  CImageWnd::OnLButtonDown(flags, point);
}

void CImageCheckBox2::OnLButtonUp(UINT flags, CPoint point) {
  m_pNormalImage = StateImage(m_nChecked, 1);
  CImageWnd::OnLButtonUp(flags, point);
}

void CImageCheckBox2::OnMouseHover(UINT flags, CPoint point) {
  m_pHoverImage = StateImage(m_nChecked, 0);
  CImageWnd::OnMouseHover(flags, point);
}

void CImageCheckBox2::Draw(Gdiplus::Graphics& graphics) {
  const CRect rect = RectInParent();
  if (!m_offscreen) {
    m_font = MakeSkinFont(kSkinLabelFamily, 8, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(kSkinCheckLabelCheckedColor));
    m_offscreen = std::make_unique<Gdiplus::Bitmap>(356, 22, PixelFormat32bppARGB);
  }
  Gdiplus::Graphics canvas(m_offscreen.get());
  canvas.Clear(Gdiplus::Color(0x00FFFFFF));
  m_brush->SetColor(Gdiplus::Color(m_nChecked ? kSkinCheckLabelCheckedColor : kSkinCheckLabelUncheckedColor));
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  canvas.DrawString(m_label.data(), -1, m_font.get(),
                    Gdiplus::RectF(19, 3, 395, static_cast<Gdiplus::REAL>(rect.Height() + 5)), &format, m_brush.get());
  DrawSkinImage(canvas, m_pCurrentImage,
                Gdiplus::RectF(kCheckSquare.left, kCheckSquare.top, kCheckSquare.right - kCheckSquare.left,
                               kCheckSquare.bottom - kCheckSquare.top));
  graphics.DrawImage(m_offscreen.get(), static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top), 0.0f,
                     0.0f, static_cast<Gdiplus::REAL>(rect.Width()), static_cast<Gdiplus::REAL>(rect.Height()),
                     Gdiplus::UnitPixel);
}
