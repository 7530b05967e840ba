#pragma once
// Our small application framework: the part of the usual Windows C++ framework the studio
// uses, written directly on Win32.
//
//   class CDemoDlg : public CDialogEx {
//    public:
//     CDemoDlg() : CDialogEx(IDD_DEMO) {}
//    protected:
//     void DoDataExchange(CDataExchange* pDX) override {
//       DDX_Control(pDX, IDC_SKIN_BUTTON, m_button);   // m_button now gets the button's messages
//     }
//     BOOL OnInitDialog() override {
//       CDialogEx::OnInitDialog();                      // runs the data exchange
//       SetTimer(1, 100);
//       return TRUE;
//     }
//     void OnTimer(UINT_PTR id) { KillTimer(id); EndDialog(IDOK); }
//     LRESULT OnSkinRedraw(WPARAM, LPARAM) { return 0; }
//     void OnClickedSkin() { MessageBox(L"clicked", L"Demo"); }
//     CSkinButton m_button;                              // a CWnd subclass with its own map
//     DECLARE_MESSAGE_MAP()
//   };
//
//   BEGIN_MESSAGE_MAP(CDemoDlg, CDialogEx)
//     ON_WM_TIMER()
//     ON_MESSAGE(WM_USER + 2, &CDemoDlg::OnSkinRedraw)
//     ON_BN_CLICKED(IDC_SKIN_BUTTON, &CDemoDlg::OnClickedSkin)
//   END_MESSAGE_MAP()
//
//   class CDemoApp : public CWinApp {
//     BOOL InitInstance() override {
//       SetRegistryKey(L"Local AppWizard-Generated Applications");
//       CDemoDlg dlg;
//       m_pMainWnd = &dlg;
//       dlg.DoModal();          // its result becomes the exit code
//       return FALSE;           // FALSE: no further message loop, the program ends
//     }
//   };
//   CDemoApp theApp;
//   int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return AfxWinMain(instance); }
//
// A handler in the table hides the base class's; calling the base handler (e.g.
// CDialogEx::OnTimer(id)) or Default() gives the window's default processing, and a message
// no table lists gets it directly. Handlers that receive another window get a CWnd* from
// CWnd::FromHandle. Exceptions never leave a window procedure: they are caught, reported to
// the debugger output and the message is answered with 0.

#include "afx_app.h"
#include "afx_common_dialogs.h"
#include "afx_dialog.h"
#include "afx_msgmap.h"
#include "afx_tooltip.h"
#include "afx_types.h"
#include "afx_wnd.h"
