#pragma once
// CImageWnd: a windowed skinned control. It takes over a push button of a dialog template
// (DDX_Control), changes its look on the button's mouse messages and leaves the drawing to
// its parent's composition; the push button itself still sends its clicked command.

#include <array>
#include <vector>

#include "afx.h"
#include "skin_image.h"

class CImageWnd : public CWnd {
 public:
  CImageWnd() = default;
  ~CImageWnd() override;

  // Draws the current image stretched to the control's rectangle in the parent's client
  // coordinates; nothing without a current image.
  virtual void Draw(Gdiplus::Graphics& graphics);
  // Loads every image again from the ids the control keeps / destroys every image.
  virtual void ReloadImages();
  virtual void ReleaseImages();

  // Loads the three state images (the control owns them); the normal one becomes current.
  void LoadImages(UINT normalId, UINT hoverId, UINT pressedId);

  // The control's rectangle in its parent's client coordinates.
  CRect RectInParent() const;
  // Recomposes: the main window (UM_SKIN_REDRAW) when so marked, else the parent.
  void RequestRedraw();

  CSkinImage* m_pCurrentImage = nullptr;
  CSkinImage* m_pHoverImage = nullptr;
  CSkinImage* m_pNormalImage = nullptr;
  CSkinImage* m_pPressedImage = nullptr;
  bool m_bVisible = true;
  bool m_bNotifyMainWnd = false;
  CLeaveTracker m_leave{TME_LEAVE | TME_HOVER, 1};

 protected:
  // Makes image current; a redraw only when that changed the look.
  void SetCurrentImage(CSkinImage* image);

  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseHover(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseLeave();

 private:
  std::array<UINT, 3> m_imageIds{};
  std::array<SkinImagePtr, 3> m_images;

  DECLARE_MESSAGE_MAP()
};
