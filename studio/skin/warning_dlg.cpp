#include "warning_dlg.h"

#include "resource.h"
#include "skin_ids.h"


BEGIN_MESSAGE_MAP(CWarningDlg, CTransparentDlg)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CWarningDlg::CWarningDlg(CWnd* pParentWnd) : CTransparentDlg(IDD_WARNING, pParentWnd) {}

int CWarningDlg::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_WARNING_BACKGROUND);
  m_ok.LoadImages(IDB_WARNING_OK_NORMAL, IDB_WARNING_OK_HOVER, IDB_WARNING_OK_PRESSED);
  m_cancel.LoadImages(IDB_WARNING_CANCEL_NORMAL, IDB_WARNING_CANCEL_HOVER, IDB_WARNING_CANCEL_PRESSED);
  AddComposedChild(&m_ok);
  AddComposedChild(&m_cancel);
  return 0;
}

void CWarningDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDOK, m_ok);
  DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CWarningDlg::OnInitDialog() {
  CTransparentDlg::OnInitDialog();
  RECT parent{0, 0, 0, 0};
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (owner != nullptr) ::GetWindowRect(owner, &parent);
  const SIZE size = BackgroundSizeOr(SIZE{298, 94});
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, parent.left + kOffsetFromParent.x, parent.top + kOffsetFromParent.y, size.cx,
                 size.cy, SWP_NOACTIVATE);
  m_blend = CLayeredSurface::PerPixelAlphaBlend();
  m_ok.MoveWindow(&kOkRect);
  m_cancel.MoveWindow(&kCancelRect);
  Compose();
  return TRUE;
}
