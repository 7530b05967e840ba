#pragma once
// CWarningDlg: the two-button confirmation box whose question is part of its background.
// DoModal answers IDOK (OK) or IDCANCEL (Cancel).

#include "transparent_dlg.h"

class CWarningDlg : public CTransparentDlg {
 public:
  explicit CWarningDlg(CWnd* pParentWnd = nullptr);

  static constexpr RECT kOkRect{150, 60, 150 + 62, 60 + 22};
  static constexpr RECT kCancelRect{220, 60, 220 + 62, 60 + 22};
  // Where the box opens, from its parent's top-left corner.
  static constexpr POINT kOffsetFromParent{300, 300};

  CImageWnd m_ok;
  CImageWnd m_cancel;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int OnCreate(LPCREATESTRUCT create);

  DECLARE_MESSAGE_MAP()
};
