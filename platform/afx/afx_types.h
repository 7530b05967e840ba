#pragma once
// Small value types the window classes use in their handler signatures.

#include <windows.h>

struct CPoint : POINT {
  CPoint() : POINT{0, 0} {}
  CPoint(int px, int py) : POINT{px, py} {}
  // From the packed coordinates of a mouse message's lParam (signed, so multi-monitor
  // positions left of or above the primary screen stay negative).
  explicit CPoint(LPARAM packed)
      : POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))} {}
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

struct CRect : RECT {
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT: converts like the framework's rectangle
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool PtInRect(POINT p) const { return ::PtInRect(this, p) != FALSE; }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};
