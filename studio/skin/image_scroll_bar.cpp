#include "image_scroll_bar.h"

#include "skin_defs.h"

BEGIN_MESSAGE_MAP(CImageScrollBar, CImageWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

POINT MessagePoint() {
  const DWORD position = ::GetMessagePos();
  return {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

}  // namespace

void CImageScrollBar::SetThumbRect(const RECT& rect) {
  m_thumbRect = rect;
  m_track.thumbTop = rect.top;
  m_track.thumbHeight = rect.bottom - rect.top;
  PlaceWindow();
}

void CImageScrollBar::SetTrack(int top, int bottom) {
  m_track.trackTop = top;
  m_track.trackBottom = bottom;
}

void CImageScrollBar::PlaceWindow() {
  if (m_hWnd == nullptr) return;
  ::SetWindowPos(m_hWnd, nullptr, m_thumbRect.left, m_thumbRect.top + Offset(), m_thumbRect.right - m_thumbRect.left,
                 m_thumbRect.bottom - m_thumbRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CImageScrollBar::SendPosition() {
  if (m_hTarget != nullptr) ::SendMessageW(m_hTarget, UM_SKIN_SCROLLPOS, static_cast<WPARAM>(Position()), 0);
}

void CImageScrollBar::MoveBy(int pixels) {
  m_offset += m_delta + skin::ClampThumbDelta(m_track, m_offset + m_delta, pixels);
  m_delta = 0;
  m_bDragging = false;
  PlaceWindow();
  SendPosition();
  RequestRedraw();
}

void CImageScrollBar::ResetOffset() {
  m_offset = m_delta = 0;
  PlaceWindow();
}

void CImageScrollBar::OnLButtonDown(UINT flags, CPoint point) {
  m_bDragging = true;
  m_delta = 0;
  m_press = m_last = MessagePoint();
  CImageWnd::OnLButtonDown(flags, point);
}

void CImageScrollBar::OnMouseMove(UINT flags, CPoint point) {
  if (m_bDragging) {
    const POINT now = MessagePoint();
    if (now.y != m_last.y) {
      m_last = now;
      m_delta = skin::ClampThumbDelta(m_track, m_offset, now.y - m_press.y);
      PlaceWindow();
      SendPosition();
      RequestRedraw();
    }
  }
  CImageWnd::OnMouseMove(flags, point);
}

void CImageScrollBar::EndDrag() {
  if (!m_bDragging) return;
  m_offset += m_delta;
  m_delta = 0;
  m_bDragging = false;
}

void CImageScrollBar::OnLButtonUp(UINT flags, CPoint point) {
  EndDrag();
  CImageWnd::OnLButtonUp(flags, point);
}

void CImageScrollBar::OnCaptureChanged(CWnd*) {
  // A release that never comes (the capture was taken away) still ends the drag.
  EndDrag();
  Default();
}

BOOL CImageScrollBar::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // The wheel belongs to the list the thumb scrolls.
  if (m_hTarget == nullptr) return static_cast<BOOL>(Default());
  const WPARAM wParam = MAKEWPARAM(flags, static_cast<WORD>(delta));
  const LPARAM lParam = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
  return static_cast<BOOL>(::SendMessageW(m_hTarget, WM_MOUSEWHEEL, wParam, lParam));
}
