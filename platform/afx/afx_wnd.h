#pragma once
// CWnd: a C++ object bound to a window handle. A window is bound either by subclassing (its
// messages then run through the object's message map, anything unhandled goes to the
// window's previous procedure) or, for a temporary wrapper from FromHandle, not at all.

#include <windows.h>

#include <string>

#include "afx_msgmap.h"
#include "afx_types.h"

class CDataExchange;

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  // Handle map (per thread: a window belongs to the thread that created it).
  static CWnd* FromHandle(HWND hWnd);  // the bound object, else a lasting temporary wrapper
  static CWnd* FromHandlePermanent(HWND hWnd);  // the bound object or null
  BOOL Attach(HWND hWnd);  // binds without subclassing (no message map)
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  // Creates a window bound to this object from its first message (WM_NCCREATE) on. A null
  // class name takes the framework's default class (arrow cursor, double clicks, no
  // background); see AfxRegisterWndClass for others.
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                int width, int height, HWND parent = nullptr, HMENU idOrMenu = nullptr,
                LPVOID param = nullptr);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  CWnd* GetDlgItem(int nID) const;
  CWnd* GetParent() const;
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  void MoveWindow(int x, int y, int width, int height, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
  void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
  std::wstring GetWindowText() const;
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add);
  BOOL ModifyStyleEx(DWORD remove, DWORD add);
  HICON SetIcon(HICON icon, BOOL bBigIcon);
  virtual BOOL DestroyWindow();
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

  // Runs data exchange: bSave TRUE reads the controls into members, FALSE fills them.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Called by the message loops before a message is dispatched, for the window it is
  // addressed to and each parent up to the top-level window; TRUE means consumed.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // After the window's last message (WM_NCDESTROY); a self-owning object may delete itself.
  virtual void PostNcDestroy() {}

  // Hands the message now being handled to the default processing.
  LRESULT Default();

  // The framework's default handlers: each does the default processing.
  int OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  void OnClose() { Default(); }
  void OnPaint() { Default(); }
  BOOL OnEraseBkgnd(HDC) { return static_cast<BOOL>(Default()); }
  void OnTimer(UINT_PTR) { Default(); }
  BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnRButtonUp(UINT, CPoint) { Default(); }
  void OnMouseHover(UINT, CPoint) { Default(); }
  void OnMouseLeave() { Default(); }
  BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  void OnChar(UINT, UINT, UINT) { Default(); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnKillFocus(CWnd*) { Default(); }
  void OnMove(int, int) { Default(); }
  void OnSize(UINT, int, int) { Default(); }
  LRESULT OnNcHitTest(CPoint) { return Default(); }
  void OnSysCommand(UINT, LPARAM) { Default(); }
  HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
  BOOL OnQueryEndSession() { return static_cast<BOOL>(Default()); }
  void OnHotKey(UINT, UINT, UINT) { Default(); }
  UINT OnGetDlgCode() { return static_cast<UINT>(Default()); }
  void OnActivate(UINT, CWnd*, BOOL) { Default(); }
  void OnContextMenu(CWnd*, CPoint) { Default(); }
  void OnCaptureChanged(CWnd*) { Default(); }

 protected:
  virtual void DoDataExchange(CDataExchange*) {}
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 private:
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  void OnFinalMessage();  // unbinds after WM_NCDESTROY
  WNDPROC m_pfnSuper = nullptr;  // the procedure a subclassed window had before
};

// Data exchange between a dialog's controls and its members.
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

// Binds rControl to the dialog's control nIDC (once) by subclassing it, so the control's
// class handles that control's messages.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, std::wstring& value);

// Registers (once per process) a window class whose windows CreateEx binds to their objects;
// returns its name, or null when the class cannot be registered.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

// The message routing the framework's loops use: PreTranslateMessage from the addressed
// window up to its top-level window.
BOOL AfxPreTranslateMessage(MSG* pMsg);
