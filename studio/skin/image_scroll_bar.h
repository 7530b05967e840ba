#pragma once
// CImageScrollBar: a windowed scroll thumb (its window is the thumb itself) that slides on a
// vertical track of its dialog and tells a target window its position 0-1000 with
// UM_SKIN_SCROLLPOS. The font list of the text layer dialog scrolls with it.
//
//   m_thumb.LoadImages(275, 274, 274);
//   m_thumb.SetTarget(m_fontBox.m_hWnd);
//   m_thumb.SetThumbRect({168, 110, 179, 138});   // track 110 to 185 by default
//   m_thumb.MoveBy(5);                            // the arrows' and the wheel's step

#include "image_wnd.h"
#include "scroll_rules.h"

class CImageScrollBar : public CImageWnd {
 public:
  void SetTarget(HWND target) { m_hTarget = target; }
  HWND Target() const { return m_hTarget; }
  // Where the thumb sits at offset 0 (dialog client coordinates); moves the window there.
  void SetThumbRect(const RECT& rect);
  void SetTrack(int top, int bottom);

  // Moves the thumb by pixels (kept on its track) and sends the new position.
  void MoveBy(int pixels);
  // Back to the top of the track without a message.
  void ResetOffset();

  int Offset() const { return m_offset + m_delta; }
  int Position() const { return skin::ThumbPosition(m_track, Offset()); }
  bool IsDragging() const { return m_bDragging; }
  const skin::ThumbTrack& Track() const { return m_track; }

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnCaptureChanged(CWnd* newCapture);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

 private:
  void PlaceWindow();
  void SendPosition();
  void EndDrag();

  HWND m_hTarget = nullptr;
  skin::ThumbTrack m_track;
  RECT m_thumbRect{168, 110, 179, 138};
  bool m_bDragging = false;
  int m_offset = 0;  // pixels below the thumb's place, kept between drags
  int m_delta = 0;   // the movement of the drag in progress
  POINT m_press{};
  POINT m_last{};

  DECLARE_MESSAGE_MAP()
};
