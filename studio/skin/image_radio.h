#pragma once
// CImageRadio: a windowed radio button. Radios that joined the same group number exclude
// each other across the whole process, whatever window they are in.

#include <array>
#include <vector>

#include "image_wnd.h"

class CImageRadio : public CImageWnd {
 public:
  CImageRadio() = default;
  ~CImageRadio() override;  // leaves the registry

  // Joins group once: a radio already registered keeps its first group.
  void JoinGroup(int group);
  void SetImages(UINT uncheckedNormal, UINT uncheckedHover, UINT uncheckedPressed, UINT checkedNormal,
                 UINT checkedHover, UINT checkedPressed);
  void ReloadImages() override;
  void ReleaseImages() override;
  // Stores the state; checking clears every other radio of the group. Requests no redraw.
  void SetCheck(int checked);
  int GetCheck() const { return m_nChecked; }
  int GetGroup() const { return m_nGroup; }
  void Draw(Gdiplus::Graphics& graphics) override;

  // The image's place relative to the control's window.
  RECT m_imageRect{0, 0, 73, 15};

  // Every radio that joined a group, in the order of joining.
  static const std::vector<CImageRadio*>& Registry();

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseHover(UINT flags, CPoint point);

 private:
  // Unchecked normal, hover, pressed; checked normal, hover, pressed.
  CSkinImage* StateImage(int checked, int look) const { return m_images[static_cast<size_t>(checked * 3 + look)].get(); }

  int m_nGroup = 0;
  int m_nChecked = 0;
  std::array<UINT, 6> m_imageIds{};
  std::array<SkinImagePtr, 6> m_images;

  DECLARE_MESSAGE_MAP()
};
