#include "afx_wnd.h"

#include "afx_app.h"
#include "afx_create_hook.h"

#include <cwchar>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Per-thread maps: bound objects, and wrappers handed out for windows nobody bound. A
// wrapper is only a handle, so it stays correct even if its window is gone; dead ones are
// dropped once the map has grown.
thread_local std::unordered_map<HWND, CWnd*> t_permanent;
thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> t_temporary;
constexpr size_t kTemporaryPruneSize = 256;

// The message each window procedure call is handling, for Default().
struct CurrentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
thread_local CurrentMessage t_current;

void PruneTemporaries() {
  for (auto it = t_temporary.begin(); it != t_temporary.end();) {
    it = ::IsWindow(it->first) ? std::next(it) : t_temporary.erase(it);
  }
}

}  // namespace

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  const CurrentMessage saved = t_current;
  t_current = {hwnd, message, wParam, lParam};
  LRESULT result = 0;
  // A handler's exception must not unwind through the system's window code.
  try {
    result = wnd->WindowProc(message, wParam, lParam);
  } catch (...) {
    ::OutputDebugStringW(L"afx: exception in a message handler, message ignored\n");
  }
  t_current = saved;
  if (message == WM_NCDESTROY) wnd->OnFinalMessage();
  return result;
}

CWnd::~CWnd() {
  // The object goes first: its window must not call into a destroyed object.
  UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  auto it = t_permanent.find(hWnd);
  return it == t_permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  if (CWnd* bound = FromHandlePermanent(hWnd)) return bound;
  auto& slot = t_temporary[hWnd];
  if (!slot) {
    if (t_temporary.size() > kTemporaryPruneSize) PruneTemporaries();
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hWnd;
  }
  return slot.get();
}

BOOL CWnd::Attach(HWND hWnd) {
  if (hWnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWnd) != nullptr) return FALSE;
  t_permanent[hWnd] = this;
  m_hWnd = hWnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr) t_permanent.erase(hWnd);
  m_hWnd = nullptr;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND item = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return item != nullptr && SubclassWindow(item);
}

HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper != nullptr && m_hWnd != nullptr) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  }
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::OnFinalMessage() {
  UnsubclassWindow();
  try {
    PostNcDestroy();
  } catch (...) {
    ::OutputDebugStringW(L"afx: exception in PostNcDestroy ignored\n");
  }
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC proc) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, bRepaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL bRepaint) {
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, pInsertAfter ? pInsertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::ScreenToClient(LPRECT rect) const {
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

std::wstring CWnd::GetWindowText() const {
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add) {
  const DWORD style = GetStyle();
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add) {
  const DWORD style = GetExStyle();
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
  return TRUE;
}

HICON CWnd::SetIcon(HICON icon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                             reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::DestroyWindow() { return m_hWnd != nullptr && ::DestroyWindow(m_hWnd); }

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
  return ::MessageBoxW(m_hWnd, text, caption ? caption : AfxAppTitle().c_str(), type);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
  } else if (const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message)) {
    return entry->thunk(this, wParam, lParam);
  }
  return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const AFX_MSGMAP_ENTRY* entry = AfxFindCommandEntry(GetMessageMap(), LOWORD(wParam), HIWORD(wParam));
  if (entry == nullptr) return FALSE;
  entry->thunk(this, wParam, lParam);
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  if (t_current.hwnd != m_hWnd || m_hWnd == nullptr) return 0;
  return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, false, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd == nullptr) rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::wstring& value) {
  HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
  if (item == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    value = CWnd::FromHandle(item)->GetWindowText();
  } else {
    ::SetWindowTextW(item, value.c_str());
  }
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  for (HWND hwnd = pMsg->hwnd; hwnd != nullptr;) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // A throwing PreTranslateMessage must not unwind through the message loop: the message
    // is then dispatched as if nobody had taken it.
    try {
      if (wnd != nullptr && wnd->PreTranslateMessage(pMsg)) return TRUE;
    } catch (...) {
      ::OutputDebugStringW(L"afx: exception in PreTranslateMessage ignored\n");
      return FALSE;
    }
    if ((::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0) break;
    hwnd = ::GetParent(hwnd);
  }
  return FALSE;
}

// --- window creation -------------------------------------------------------------------

namespace {

thread_local CWnd* t_pendingWnd = nullptr;
thread_local HHOOK t_createHook = nullptr;

LRESULT CALLBACK CreateHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_pendingWnd != nullptr) {
    CWnd* wnd = t_pendingWnd;
    t_pendingWnd = nullptr;
    wnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
  }
  return ::CallNextHookEx(t_createHook, code, wParam, lParam);
}

}  // namespace

CAfxCreateHook::CAfxCreateHook(CWnd* wnd) {
  t_pendingWnd = wnd;
  t_createHook = ::SetWindowsHookExW(WH_CBT, CreateHookProc, nullptr, ::GetCurrentThreadId());
}

CAfxCreateHook::~CAfxCreateHook() {
  if (t_createHook != nullptr) ::UnhookWindowsHookEx(t_createHook);
  t_createHook = nullptr;
  t_pendingWnd = nullptr;
}

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // One class per combination, named after it, registered once per process.
  thread_local std::vector<std::unique_ptr<std::wstring>> t_names;
  wchar_t name[96];
  swprintf(name, std::size(name), L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()),
           classStyle, static_cast<void*>(cursor), static_cast<void*>(background),
           static_cast<void*>(icon));
  for (const auto& known : t_names) {
    if (*known == name) return known->c_str();
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = classStyle;
  // The class's procedure is the default one: each window created through CreateEx is
  // subclassed onto its object's message map at creation, and unhandled messages end here.
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  if (::RegisterClassExW(&wc) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  t_names.push_back(std::make_unique<std::wstring>(name));
  return t_names.back()->c_str();
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd != nullptr) return FALSE;
  if (className == nullptr) className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
  if (className == nullptr) return FALSE;
  HWND created = nullptr;
  {
    CAfxCreateHook hook(this);
    created = ::CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent,
                                idOrMenu, AfxGetInstanceHandle(), param);
  }
  // A window refused in WM_NCCREATE/WM_CREATE was bound and unbound again on its way out.
  return created != nullptr && m_hWnd == created;
}
