#include "afx_tooltip.h"

#include <commctrl.h>

namespace {

// The version-2 size (no lpReserved) is accepted by every common-controls version; the full
// size is refused by version 5 when a program has no manifest for version 6.
TTTOOLINFOW ToolInfo(CWnd* pWnd, LPCRECT rect, UINT_PTR id) {
  TTTOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  if (rect != nullptr) {
    info.hwnd = pWnd->m_hWnd;
    info.uId = id;
    info.rect = *rect;
  } else {
    HWND parent = ::GetParent(pWnd->m_hWnd);
    info.uFlags = TTF_IDISHWND;
    info.hwnd = parent != nullptr ? parent : pWnd->m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
  }
  return info;
}

// Identifies a tool the way AddTool registered it.
TTTOOLINFOW ToolKey(CWnd* pWnd, UINT_PTR id) {
  static const RECT kAny{};
  return ToolInfo(pWnd, id != 0 ? &kAny : nullptr, id);
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // The class exists only once the common controls are initialised for it.
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&classes);
  HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | dwStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  return tip != nullptr && SubclassWindow(tip);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR text, LPCRECT rectTool, UINT_PTR nIDTool) {
  TTTOOLINFOW info = ToolInfo(pWnd, rectTool, nIDTool);
  info.lpszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* pWnd, UINT_PTR nIDTool) {
  TTTOOLINFOW info = ToolKey(pWnd, nIDTool);
  info.lpszText = const_cast<LPWSTR>(text);
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring CToolTipCtrl::GetText(CWnd* pWnd, UINT_PTR nIDTool) const {
  wchar_t buffer[1024] = {};
  TTTOOLINFOW info = ToolKey(pWnd, nIDTool);
  info.lpszText = buffer;
  SendMessage(TTM_GETTEXTW, std::size(buffer), reinterpret_cast<LPARAM>(&info));
  return buffer;
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }

void CToolTipCtrl::RelayEvent(LPMSG pMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg)); }

void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }

int CToolTipCtrl::SetMaxTipWidth(int width) {
  return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
}
