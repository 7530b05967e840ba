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
// A window of our own (not from a template), a layered surface, windowless controls and the
// shell services:
//
//   class CTrayWnd : public CWnd {
//    public:
//     bool Open() { return CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, L"Tray", WS_POPUP,
//                                   100, 100, 200, 80) != FALSE; }
//    protected:
//     int OnCreate(LPCREATESTRUCT) {
//       m_surface.Create(200, 80);                               // once: never resized
//       m_host.Add(&m_button);                                    // hit-tested in adding order
//       m_icon.Add(m_hWnd, 1, WM_APP + 1, icon, L"Vexlo Streaming");
//       AfxAppendAboutItem(m_hWnd, 0x10, L"About...");
//       return 0;
//     }
//     LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
//       if (m_host.RouteMessage(m_hWnd, msg, wp, lp)) return 0;  // mouse, leave, capture
//       return CWnd::WindowProc(msg, wp, lp);
//     }
//     void Compose() {
//       if (Gdiplus::Graphics* g = m_surface.BeginFrame()) { /* draw */
//         m_surface.Push(m_hWnd, CLayeredSurface::PerPixelAlphaBlend()); }
//     }
//     LRESULT OnTaskbarCreated(WPARAM, LPARAM) { m_icon.Restore(); return 0; }
//     void OnHotKey(UINT id, UINT modifiers, UINT key) { ... }
//     CLayeredSurface m_surface;
//     CWindowlessHost m_host{[this] { Compose(); }};
//     CNotifyIcon m_icon;
//     DECLARE_MESSAGE_MAP()
//   };
//   const UINT kTaskbarCreated = AfxTaskbarCreatedMessage();
//   BEGIN_MESSAGE_MAP(CTrayWnd, CWnd)
//     ON_WM_CREATE()
//     ON_WM_HOTKEY()
//     ON_REGISTERED_MESSAGE(kTaskbarCreated, &CTrayWnd::OnTaskbarCreated)
//   END_MESSAGE_MAP()
//
// A handler in the table hides the base class's; calling the base handler (e.g.
// CDialogEx::OnTimer(id)) or Default() gives the window's default processing, and a message
// no table lists gets it directly. Handlers that receive another window get a CWnd* from
// CWnd::FromHandle. Exceptions never leave a window procedure, PreTranslateMessage or a modal
// run: they are caught and reported to the debugger output; the message is answered with 0 (or
// dispatched as untranslated), a modal run that fails returns -1, and its owner is always
// enabled again. CFileDialog::DoModal tells a failure (-1, GetExtendedError) from a Cancel.

#include "afx_app.h"
#include "afx_common_dialogs.h"
#include "afx_dialog.h"
#include "afx_layered.h"
#include "afx_msgmap.h"
#include "afx_shell.h"
#include "afx_tooltip.h"
#include "afx_types.h"
#include "afx_windowless.h"
#include "afx_wnd.h"
