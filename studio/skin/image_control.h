#pragma once
// CImageControl: the base of the windowless skinned controls. It has no window: its owner
// (a layered window) feeds it the mouse through a CWindowlessHost, draws it into its own
// composition, and gets UM_SKIN_REDRAW / UM_SKIN_CLICK from it.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include "afx_windowless.h"

class CImageControl : public CWindowlessControl {
 public:
  CImageControl(int controlId, HWND owner, float x, float y, float width, float height)
      : m_x(x), m_y(y), m_width(width), m_height(height), m_nControlId(controlId), m_hOwner(owner) {}

  // The base draws nothing.
  virtual void Draw(Gdiplus::Graphics& graphics);

  void SetDisabled(bool disabled) { m_bDisabled = disabled ? 1 : 0; }
  bool IsDisabled() const { return m_bDisabled != 0; }
  int GetControlId() const { return m_nControlId; }
  Gdiplus::RectF Rect() const { return {m_x, m_y, m_width, m_height}; }
  bool Contains(float x, float y) const { return AfxPointInControl(m_x, m_y, m_width, m_height, x, y); }

 protected:
  void RequestRedraw() const;  // UM_SKIN_REDRAW to the owner
  void SendClick() const;      // UM_SKIN_CLICK with the control id to the owner

  BYTE m_bDisabled = 0;
  float m_x, m_y, m_width, m_height;
  int m_nControlId;
  HWND m_hOwner;
};
