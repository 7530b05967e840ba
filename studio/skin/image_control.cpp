#include "image_control.h"

#include "skin_defs.h"

void CImageControl::Draw(Gdiplus::Graphics&) {}

void CImageControl::RequestRedraw() const { ::SendMessageW(m_hOwner, UM_SKIN_REDRAW, 0, 0); }

void CImageControl::SendClick() const {
  ::SendMessageW(m_hOwner, UM_SKIN_CLICK, static_cast<WPARAM>(m_nControlId), 0);
}
