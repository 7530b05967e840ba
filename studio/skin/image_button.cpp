#include "image_button.h"

#include <algorithm>
#include <cwchar>

#include "skin_defs.h"

CImageStatic::CImageStatic(const wchar_t* caption, int length, int controlId, HWND owner, Gdiplus::ARGB color,
                           float fontSize, float x, float y, float width, float height)
    : CImageControl(controlId, owner, x, y, width, height),
      m_font(MakeSkinFont(kSkinCaptionFamily, fontSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel)),
      m_brush(Gdiplus::Color(color)),
      m_color(color) {
  if (caption != nullptr) {
    const size_t available = length < 0 ? std::wcslen(caption) : static_cast<size_t>(length);
    const size_t kept = std::min(available, m_caption.size() - 1);
    std::copy_n(caption, kept, m_caption.begin());
  }
  m_format.SetAlignment(Gdiplus::StringAlignmentNear);
}

void CImageStatic::Draw(Gdiplus::Graphics& graphics) {
  const BYTE alpha = IsDisabled() ? kSkinDisabledCaptionAlpha : 255;
  m_brush.SetColor(Gdiplus::Color((static_cast<Gdiplus::ARGB>(alpha) << 24) | (m_color & 0x00FFFFFF)));
  graphics.DrawString(m_caption.data(), -1, m_font.get(), Rect(), &m_format, &m_brush);
}

CImageButton::CImageButton(const wchar_t* caption, int length, SkinImagePtr normal, SkinImagePtr hover,
                           SkinImagePtr pressed, int controlId, HWND owner, float fontSize, SkinImagePtr toggle,
                           float imageX, float imageY, float imageWidth, float imageHeight, float captionX,
                           float captionY, float captionWidth, float captionHeight)
    : CImageStatic(caption, length, controlId, owner, kSkinButtonCaptionColor, fontSize, captionX, captionY,
                   captionWidth, captionHeight),
      m_normal(std::move(normal)),
      m_hover(std::move(hover)),
      m_pressed(std::move(pressed)),
      m_toggle(std::move(toggle)),
      m_pCurrent(m_normal.get()),
      m_nToggle(IsDesktopCompositionDisabledFlag() ? 1 : 0),
      m_imageX(imageX),
      m_imageY(imageY),
      m_imageWidth(imageWidth),
      m_imageHeight(imageHeight) {}

int CImageButton::HandleMouse(UINT message, float x, float y) {
  if (IsDisabled()) return 0;
  if (!InImage(x, y)) {
    if (m_bPressed && message == WM_LBUTTONUP) {
      m_bPressed = false;
      Show(m_normal.get());
      RequestRedraw();
      return 1;
    }
    // A pressed button stays pressed while the pointer is outside.
    if (m_pCurrent != m_hover.get()) return 0;
    Show(m_normal.get());
    RequestRedraw();
    return 1;
  }
  switch (message) {
    case WM_MOUSEMOVE:
      if (m_pCurrent == m_hover.get() || m_bPressed) return 1;
      Show(m_hover.get());
      RequestRedraw();
      return 1;
    case WM_LBUTTONDOWN:
      m_bPressed = true;
      Show(m_pressed.get());
      if (m_toggle) m_nToggle = m_nToggle ? 0 : 1;
      RequestRedraw();
      return 1;
    case WM_LBUTTONUP:
      Show(m_normal.get());
      if (!m_bPressed) return 1;
      m_bPressed = false;
      RequestRedraw();
      SendClick();
      return 1;
    default:
      return 1;
  }
}

int CImageButton::ResetState() {
  m_bPressed = false;
  if (m_pCurrent == m_normal.get()) return 0;
  Show(m_normal.get());
  return 1;
}

void CImageButton::Draw(Gdiplus::Graphics& graphics) {
  DrawSkinImage(graphics, m_pCurrent, Gdiplus::RectF(m_imageX, m_imageY, m_imageWidth, m_imageHeight));
  if (m_nToggle != 0 && m_toggle) DrawSkinImage(graphics, m_toggle.get(), ToggleMarkRect());
  graphics.DrawString(m_caption.data(), -1, m_font.get(), Rect(), &m_format, &m_brush);
  CImageStatic::Draw(graphics);
}
