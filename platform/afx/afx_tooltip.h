#pragma once
// A thin tooltip control. The owner relays its mouse messages (RelayEvent, usually from
// PreTranslateMessage or WM_SETCURSOR) so the control knows when to show a tip.

#include <string>

#include "afx_wnd.h"

class CToolTipCtrl : public CWnd {
 public:
  // style adds to the always-tip popup, e.g. TTS_BALLOON | TTS_NOFADE.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // A tool covering the window pWnd, or, with a rectangle, that part of pWnd's client area
  // under the tool id nIDTool.
  BOOL AddTool(CWnd* pWnd, LPCWSTR text, LPCRECT rectTool = nullptr, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCWSTR text, CWnd* pWnd, UINT_PTR nIDTool = 0);
  std::wstring GetText(CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  int GetToolCount() const;
  void RelayEvent(LPMSG pMsg);
  void Activate(BOOL bActivate);
  int SetMaxTipWidth(int width);
};
