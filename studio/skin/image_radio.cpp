#include "image_radio.h"

#include <algorithm>

namespace {

// The process-wide radio registry: used on the user-interface thread only.
std::vector<CImageRadio*>& Radios() {
  static std::vector<CImageRadio*> radios;
  return radios;
}

}  // namespace

BEGIN_MESSAGE_MAP(CImageRadio, CImageWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

CImageRadio::~CImageRadio() {
  auto& radios = Radios();
  radios.erase(std::remove(radios.begin(), radios.end(), this), radios.end());
}

const std::vector<CImageRadio*>& CImageRadio::Registry() { return Radios(); }

void CImageRadio::JoinGroup(int group) {
  auto& radios = Radios();
  if (std::find(radios.begin(), radios.end(), this) != radios.end()) return;
  m_nGroup = group;
  radios.push_back(this);
}

void CImageRadio::SetImages(UINT uncheckedNormal, UINT uncheckedHover, UINT uncheckedPressed, UINT checkedNormal,
                            UINT checkedHover, UINT checkedPressed) {
  m_imageIds = {uncheckedNormal, uncheckedHover, uncheckedPressed, checkedNormal, checkedHover, checkedPressed};
  ReloadImages();
}

void CImageRadio::ReloadImages() {
  if (m_imageIds[0] == 0) return;
  for (size_t i = 0; i < m_images.size(); ++i) m_images[i] = LoadSkinImage(m_imageIds[i]);
  m_pHoverImage = StateImage(0, 1);
  m_pPressedImage = StateImage(0, 2);
  m_pNormalImage = m_pCurrentImage = StateImage(0, 0);
}

void CImageRadio::ReleaseImages() {
  CImageWnd::ReleaseImages();
  for (auto& image : m_images) image.reset();
}

void CImageRadio::SetCheck(int checked) {
  m_nChecked = checked ? 1 : 0;
  if (m_nChecked) {
    for (CImageRadio* other : Radios()) {
      if (other != this && other->m_nGroup == m_nGroup) other->SetCheck(0);
    }
  }
  m_pNormalImage = m_pCurrentImage = StateImage(m_nChecked, 0);
}

void CImageRadio::OnLButtonDown(UINT flags, CPoint point) {
  SetCheck(1);
  m_pPressedImage = StateImage(1, 2);
  CImageWnd::OnLButtonDown(flags, point);
}

void CImageRadio::OnLButtonUp(UINT flags, CPoint point) {
  m_pNormalImage = StateImage(m_nChecked, 0);
  CImageWnd::OnLButtonUp(flags, point);
}

void CImageRadio::OnMouseHover(UINT flags, CPoint point) {
  m_pHoverImage = StateImage(m_nChecked, 1);
  CImageWnd::OnMouseHover(flags, point);
}

void CImageRadio::Draw(Gdiplus::Graphics& graphics) {
  if (m_pCurrentImage == nullptr) return;
  const CRect rect = RectInParent();
  DrawSkinImage(graphics, m_pCurrentImage,
                Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left + m_imageRect.left),
                               static_cast<Gdiplus::REAL>(rect.top + m_imageRect.top),
                               static_cast<Gdiplus::REAL>(m_imageRect.right - m_imageRect.left),
                               static_cast<Gdiplus::REAL>(m_imageRect.bottom - m_imageRect.top)));
}
