#pragma once
// The region selection dialog: a borderless popup over the whole primary screen that shows
// a frozen, darkened snapshot of it, taken when it opens, with the rectangle being dragged
// shown undarkened. A drag ends it with OK and the region; Escape, closing it or a plain
// click (a region without area) end it with Cancel.

#include <windows.h>

#include "afx.h"
#include "gdi.h"
#include "region_rules.h"
#include "resource.h"

class CFakeDlg : public CDialogEx {
 public:
  enum { IDD = IDD_REGION_SELECT };

  // RESULT receives the chosen region (screen pixels, left <= right, top <= bottom) when
  // the dialog ends with OK; it is left as it was otherwise.
  explicit CFakeDlg(RECT* result, CWnd* parent = nullptr);
  ~CFakeDlg() override;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);

 private:
  void TakeSnapshot();
  // Snapshot darkened, the dragged rectangle undarkened, into the work picture.
  void RebuildWorkPicture();
  void ShowWorkPicture();

  // GDI+ is ours for the dialog's life, whether or not the program started it too.
  CGdiplusSession m_gdiplus;
  RECT* m_result;
  SIZE m_screen{};
  vexlo::win::MemoryDc m_snapshot;
  vexlo::win::MemoryDc m_work;
  vexlo::region::RegionDrag m_drag;

  DECLARE_MESSAGE_MAP()
};
