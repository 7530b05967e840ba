#pragma once
// The two skinned check boxes: CImageCheckBox (windowless; its owner sets the state after the
// click) and CImageCheckBox2 (windowed; flips its own state on a press in its square).

#include <array>

#include "image_control.h"
#include "image_wnd.h"

class CImageCheckBox : public CImageControl {
 public:
  CImageCheckBox(SkinImagePtr uncheckedNormal, SkinImagePtr uncheckedHover, SkinImagePtr uncheckedPressed,
                 SkinImagePtr checkedNormal, SkinImagePtr checkedHover, SkinImagePtr checkedPressed, int controlId,
                 HWND owner, float x, float y, float width, float height);

  int HandleMouse(UINT message, float x, float y) override;
  int ResetState() override;
  void Draw(Gdiplus::Graphics& graphics) override;

  // The owner's answer to the click: shows the normal image of the new state and redraws.
  void SetCheck(int checked);
  int GetCheck() const { return m_nChecked; }
  const CSkinImage* CurrentImage() const { return m_pCurrent; }
  // The images of a state: 0 normal, 1 hover, 2 pressed.
  const CSkinImage* Image(int checked, int look) const { return Images(checked)[static_cast<size_t>(look)].get(); }

 private:
  enum Look { kNormal = 0, kHover = 1, kPressed = 2 };
  const std::array<SkinImagePtr, 3>& Images(int checked) const { return checked ? m_checked : m_unchecked; }
  CSkinImage* Own(Look look) const { return Images(m_nChecked)[look].get(); }

  std::array<SkinImagePtr, 3> m_unchecked, m_checked;
  CSkinImage* m_pCurrent;
  int m_nChecked = 0;
  int m_nPressed = 0;
  Gdiplus::ImageAttributes m_dimming;  // alpha times 0.3
};

class CImageCheckBox2 : public CImageWnd {
 public:
  CImageCheckBox2() = default;

  // Loads the six images (ids below); unchecked normal becomes current.
  void LoadImages();
  void ReloadImages() override { LoadImages(); }
  void ReleaseImages() override;
  void Draw(Gdiplus::Graphics& graphics) override;

  // The owner writes the state directly, then ShowState makes the looks match it.
  void ShowState();
  // At most 99 characters are kept.
  void SetLabel(const wchar_t* label);

  int m_nChecked = 0;
  static constexpr RECT kCheckSquare{0, 0, 14, 14};
  // Unchecked hover, normal, pressed; checked hover, normal, pressed.
  static const std::array<UINT, 6> kImageIds;
  static bool InCheckSquare(CPoint point);

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseHover(UINT flags, CPoint point);

 private:
  CSkinImage* StateImage(int checked, int look) const { return m_images[static_cast<size_t>(checked * 3 + look)].get(); }

  std::array<SkinImagePtr, 6> m_images;  // in the order of kImageIds
  std::array<wchar_t, 100> m_label{};
  // Made at the first drawing: the control is built with its dialog, possibly before GDI+
  // runs.
  std::unique_ptr<Gdiplus::Font> m_font;
  std::unique_ptr<Gdiplus::SolidBrush> m_brush;
  std::unique_ptr<Gdiplus::Bitmap> m_offscreen;

  DECLARE_MESSAGE_MAP()
};
