#pragma once
// The windowless static text and push button.

#include <array>

#include "image_control.h"
#include "skin_image.h"

// A caption drawn in the control rectangle; inert to the mouse.
class CImageStatic : public CImageControl {
 public:
  // length < 0: up to the text's terminator. At most 255 characters are kept.
  CImageStatic(const wchar_t* caption, int length, int controlId, HWND owner, Gdiplus::ARGB color,
               float fontSize, float x, float y, float width, float height);

  void Draw(Gdiplus::Graphics& graphics) override;
  const wchar_t* Caption() const { return m_caption.data(); }

 protected:
  std::array<wchar_t, 256> m_caption{};
  std::unique_ptr<Gdiplus::Font> m_font;
  Gdiplus::SolidBrush m_brush;
  Gdiplus::StringFormat m_format;
  Gdiplus::ARGB m_color;
};

// A push button of three images with a caption, and an optional toggle mark flipped by each
// press. A click (press and release inside) reaches the owner as UM_SKIN_CLICK.
class CImageButton : public CImageStatic {
 public:
  CImageButton(const wchar_t* caption, int length, SkinImagePtr normal, SkinImagePtr hover, SkinImagePtr pressed,
               int controlId, HWND owner, float fontSize, SkinImagePtr toggle, float imageX, float imageY,
               float imageWidth, float imageHeight, float captionX, float captionY, float captionWidth,
               float captionHeight);

  int HandleMouse(UINT message, float x, float y) override;
  int ResetState() override;
  void Draw(Gdiplus::Graphics& graphics) override;

  int GetToggleState() const { return m_nToggle; }
  bool IsPressed() const { return m_bPressed; }
  const CSkinImage* CurrentImage() const { return m_pCurrent; }
  const CSkinImage* NormalImage() const { return m_normal.get(); }
  const CSkinImage* HoverImage() const { return m_hover.get(); }
  const CSkinImage* PressedImage() const { return m_pressed.get(); }

  // Where the toggle mark is drawn, in the owner's client coordinates.
  static Gdiplus::RectF ToggleMarkRect() { return {6, 6, 7, 7}; }

 private:
  bool InImage(float x, float y) const {
    return AfxPointInControl(m_imageX, m_imageY, m_imageWidth, m_imageHeight, x, y);
  }
  void Show(CSkinImage* image) { m_pCurrent = image; }

  SkinImagePtr m_normal, m_hover, m_pressed, m_toggle;
  CSkinImage* m_pCurrent;
  int m_nToggle;
  bool m_bPressed = false;
  float m_imageX, m_imageY, m_imageWidth, m_imageHeight;
};
