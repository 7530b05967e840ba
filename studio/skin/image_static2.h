#pragma once
// CImageStatic2: a windowed label with its own font and colour; in link mode the text is
// underlined (in a larger font) while the pointer rests on it.

#include <array>

#include "image_wnd.h"

class CImageStatic2 : public CImageWnd {
 public:
  CImageStatic2();

  void SetFont(float points);
  void SetColor(Gdiplus::ARGB color);
  // At most 259 characters are kept.
  void SetText(const wchar_t* text);
  const wchar_t* Text() const { return m_text.data(); }
  bool IsShowingLinkFont() const { return m_nMode == kModeLink && m_bHovered; }
  void Draw(Gdiplus::Graphics& graphics) override;

  static constexpr int kModePlain = 0;
  static constexpr int kModeLink = 2;
  int m_nMode = kModePlain;
  bool m_bHovered = false;

 protected:
  void OnMouseHover(UINT flags, CPoint point);
  void OnMouseLeave();

 private:
  void EnsureDrawingObjects();

  std::array<wchar_t, 260> m_text{};
  float m_fontPoints = 9;
  Gdiplus::ARGB m_color = 0xFFFFFFFF;
  // Made when first needed: the label is built with its dialog, possibly before GDI+ runs.
  std::unique_ptr<Gdiplus::Font> m_font;
  std::unique_ptr<Gdiplus::Font> m_linkFont;
  std::unique_ptr<Gdiplus::SolidBrush> m_brush;

  DECLARE_MESSAGE_MAP()
};
