#include "skinned_dialog_support.h"

namespace vexlo::dialogs {

void PlaceSkinnedDialog(CWnd& dialog, CWnd* parent, POINT offset, SIZE size) {
  ::SetWindowPos(dialog.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RECT parentRect{0, 0, 0, 0};
  if (parent != nullptr && parent->m_hWnd != nullptr) ::GetWindowRect(parent->m_hWnd, &parentRect);
  ::SetWindowPos(dialog.m_hWnd, nullptr, parentRect.left + offset.x, parentRect.top + offset.y, size.cx,
                 size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowComposedChild(CImageWnd& control, bool visible) {
  control.m_bVisible = visible;
  if (control.m_hWnd != nullptr) control.ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

void ShowDialogMessage(HWND owner, const wchar_t* text) {
  const std::wstring title = AfxAppTitle();
  ::MessageBoxW(owner, text, title.c_str(), MB_OK | MB_ICONWARNING);
}

LRESULT DragAnywhereHitTest(HWND dialog, CPoint screenPoint, LRESULT defaultAnswer) {
  RECT client{};
  ::GetClientRect(dialog, &client);
  POINT point{screenPoint.x, screenPoint.y};
  ::ScreenToClient(dialog, &point);
  return ::PtInRect(&client, point) ? HTCAPTION : defaultAnswer;
}

}  // namespace vexlo::dialogs
