#include "afx_dialog.h"

#include "afx_app.h"
#include "afx_create_hook.h"

namespace {

// The dialog manager's own procedure: the object already handled the message through its
// window procedure, so here everything goes to the default dialog processing.
INT_PTR CALLBACK PassiveDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

bool IsKeyboardMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // Unbind first, so destroying the window calls nothing in this half-destroyed object.
  HWND hwnd = UnsubclassWindow();
  if (hwnd != nullptr) ::DestroyWindow(hwnd);
}

HWND CDialog::OwnerWindow() const {
  if (m_pParentWnd != nullptr) return m_pParentWnd->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && main != this ? main->m_hWnd : nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  if (m_hWnd != nullptr) return FALSE;
  if (nIDTemplate != 0) m_nIDTemplate = nIDTemplate;
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  m_bEndRequested = false;
  m_nModalResult = -1;
  {
    CAfxCreateHook hook(this);
    ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), OwnerWindow(),
                         PassiveDialogProc, 0);
  }
  return m_hWnd != nullptr;
}

namespace {

// Disables a window for a scope and enables it again however the scope is left, so a modal
// dialog can never leave its owner disabled.
class OwnerDisabled {
 public:
  explicit OwnerDisabled(HWND owner)
      : owner_(owner != nullptr && ::IsWindowEnabled(owner) ? owner : nullptr) {
    if (owner_ != nullptr) ::EnableWindow(owner_, FALSE);
  }
  ~OwnerDisabled() {
    if (owner_ != nullptr) ::EnableWindow(owner_, TRUE);
  }
  OwnerDisabled(const OwnerDisabled&) = delete;
  OwnerDisabled& operator=(const OwnerDisabled&) = delete;

 private:
  HWND owner_;
};

}  // namespace

INT_PTR CDialog::DoModal() {
  HWND owner = OwnerWindow();
  INT_PTR result = -1;
  // Nothing may leave a modal run: the caller's own message handler is below us.
  try {
    OwnerDisabled disabled(owner);
    if (Create()) {
      result = RunModalLoop();
      // Activate the owner before the dialog goes, so activation does not jump elsewhere.
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    }
  } catch (...) {
    ::OutputDebugStringW(L"afx: exception in a modal dialog, dialog ended\n");
    m_bInModalLoop = false;
    result = -1;
  }
  if (owner != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  DestroyWindow();
  return result;
}

INT_PTR CDialog::RunModalLoop() {
  m_bInModalLoop = true;
  if (!m_bEndRequested && !IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
  while (!m_bEndRequested && m_hWnd != nullptr) {
    MSG msg;
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // The program is quitting: leave the loop and let the outer loop see the quit too.
      if (CWinApp* app = AfxGetApp()) app->m_nExitCode = static_cast<int>(msg.wParam);
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      m_bInModalLoop = false;
      return -1;
    }
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  m_bInModalLoop = false;
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) app->m_nExitCode = static_cast<int>(m_nModalResult);
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bEndRequested = true;
  if (m_bInModalLoop) {
    ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop so it sees the request
  } else if (m_hWnd != nullptr) {
    ShowWindow(SW_HIDE);
  }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  return IsKeyboardMessage(pMsg->message) && m_hWnd != nullptr && ::IsDialogMessageW(m_hWnd, pMsg);
}
