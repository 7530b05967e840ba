#include "image_slider.h"

#include <algorithm>

float SliderValueAt(float x, float left, float width) {
  if (!(width > 0)) return 0;
  return std::clamp((x - left) / width, 0.0f, 1.0f);
}

float SliderThumbLeft(float left, float width, float value, int thumbWidth) {
  return left + width * value - static_cast<float>(thumbWidth >> 1);
}

CImageSlider::CImageSlider(SkinImagePtr track, SkinImagePtr filledTrack, SkinImagePtr thumb,
                           SkinImagePtr disabledThumb, int controlId, HWND owner, float x, float y, float width,
                           float height)
    : CImageControl(controlId, owner, x, y, width, height),
      m_track(std::move(track)),
      m_filledTrack(std::move(filledTrack)),
      m_thumb(std::move(thumb)),
      m_disabledThumb(std::move(disabledThumb)) {}

void CImageSlider::SetValue(float value) { m_fValue = std::clamp(value, 0.0f, 1.0f); }

bool CImageSlider::InHitRect(float x, float y) const {
  const float thumbHeight = m_thumb ? static_cast<float>(m_thumb->Height()) : 0.0f;
  return AfxPointInControl(m_x, m_y, m_width, m_height + thumbHeight, x, y);
}

int CImageSlider::HandleMouse(UINT message, float x, float y) {
  if (IsDisabled()) return 0;
  // While dragging the slider keeps every event, wherever the pointer is.
  if (!m_bDragging && !InHitRect(x, y)) return 0;
  switch (message) {
    case WM_MOUSEMOVE:
      if (!m_bDragging) return 1;
      m_fValue = SliderValueAt(x, m_x, m_width);
      SendClick();
      RequestRedraw();
      return 1;
    case WM_LBUTTONDOWN:
      m_bDragging = true;
      m_fValue = SliderValueAt(x, m_x, m_width);
      RequestRedraw();
      return 1;
    case WM_LBUTTONUP:
      if (!m_bDragging) return 1;
      m_bDragging = false;
      SendClick();
      RequestRedraw();
      return 1;
    default:
      return 1;
  }
}

int CImageSlider::ResetState() {
  m_bDragging = false;
  return 0;
}

void CImageSlider::Draw(Gdiplus::Graphics& graphics) {
  DrawSkinImage(graphics, m_track.get(), Rect());
  const CSkinImage* thumb = IsDisabled() ? m_disabledThumb.get() : m_thumb.get();
  if (thumb != nullptr && thumb->IsLoaded()) {
    graphics.DrawImage(thumb->Get(), SliderThumbLeft(m_x, m_width, m_fValue, thumb->Width()), m_y + m_height,
                       static_cast<Gdiplus::REAL>(thumb->Width()), static_cast<Gdiplus::REAL>(thumb->Height()));
  }
  if (IsDisabled() || !m_filledTrack || !m_filledTrack->IsLoaded()) return;
  const float filled = m_width * m_fValue;
  if (filled <= 0) return;
  graphics.DrawImage(m_filledTrack->Get(), Gdiplus::RectF(m_x, m_y, filled, m_height), 0, 0, filled, m_height,
                     Gdiplus::UnitPixel);
}
