#include "image_wnd.h"

#include "skin_defs.h"
#include "transparent_dlg.h"

BEGIN_MESSAGE_MAP(CImageWnd, CWnd)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CImageWnd::~CImageWnd() = default;

void CImageWnd::Draw(Gdiplus::Graphics& graphics) {
  if (m_pCurrentImage == nullptr) return;
  const CRect rect = RectInParent();
  DrawSkinImage(graphics, m_pCurrentImage,
                Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                               static_cast<Gdiplus::REAL>(rect.Width()), static_cast<Gdiplus::REAL>(rect.Height())));
}

void CImageWnd::LoadImages(UINT normalId, UINT hoverId, UINT pressedId) {
  m_imageIds = {normalId, hoverId, pressedId};
  ReloadImages();
}

void CImageWnd::ReloadImages() {
  if (m_imageIds[0] == 0) return;  // nothing was ever loaded through LoadImages
  for (size_t i = 0; i < m_images.size(); ++i) m_images[i] = LoadSkinImage(m_imageIds[i]);
  m_pNormalImage = m_images[0].get();
  m_pHoverImage = m_images[1].get();
  m_pPressedImage = m_images[2].get();
  m_pCurrentImage = m_pNormalImage;
}

void CImageWnd::ReleaseImages() {
  m_pCurrentImage = m_pNormalImage = m_pHoverImage = m_pPressedImage = nullptr;
  for (auto& image : m_images) image.reset();
}

CRect CImageWnd::RectInParent() const {
  CRect rect;
  if (m_hWnd == nullptr) return rect;
  ::GetWindowRect(m_hWnd, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

void CImageWnd::RequestRedraw() {
  if (m_bNotifyMainWnd) {
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr) {
      ::SendMessageW(main->m_hWnd, UM_SKIN_REDRAW, 0, 0);
    }
    return;
  }
  HWND parent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
  if (auto* dialog = dynamic_cast<CTransparentDlg*>(CWnd::FromHandlePermanent(parent))) {
    dialog->Compose();
  } else if (parent != nullptr) {
    ::SendMessageW(parent, UM_SKIN_REDRAW, 0, 0);
  }
}

void CImageWnd::SetCurrentImage(CSkinImage* image) {
  if (image == m_pCurrentImage) return;
  m_pCurrentImage = image;
  RequestRedraw();
}

void CImageWnd::OnMouseMove(UINT, CPoint) {
  m_leave.Arm(m_hWnd);
  Default();
}

void CImageWnd::OnMouseHover(UINT, CPoint) {
  SetCurrentImage(m_pHoverImage);
  Default();
}

void CImageWnd::OnLButtonDown(UINT, CPoint) {
  SetCurrentImage(m_pPressedImage);
  Default();
}

void CImageWnd::OnLButtonUp(UINT, CPoint) {
  SetCurrentImage(m_pNormalImage);
  Default();
}

void CImageWnd::OnMouseLeave() {
  m_leave.Left();
  SetCurrentImage(m_pNormalImage);
  Default();
}
