#include "afx_windowless.h"

#include <algorithm>

#include "afx_types.h"
#include "scoped_handle.h"

int CWindowlessControl::HandleMouse(UINT, float, float) { return 0; }
int CWindowlessControl::ResetState() { return 0; }

namespace {

struct MouseHookTraits {
  using Handle = HHOOK;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::UnhookWindowsHookEx(h); }
};

// The mouse message this thread's queue is handing out, and where it happened. The system
// runs the thread's mouse hook for a message before it sends the cursor request that message
// brings, while the message position still belongs to the message retrieved before.
struct SeenMouseMessage {
  UINT message = 0;  // in its client-area form
  POINT point{};
};
thread_local SeenMouseMessage t_seenMouse;
thread_local vexlo::win::ScopedHandle<MouseHookTraits> t_mouseHook;

LRESULT CALLBACK RememberMouseMessage(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && lParam != 0) {
    const auto* hook = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    t_seenMouse = {AfxClientMouseMessage(static_cast<UINT>(wParam)), hook->pt};
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

UINT AfxClientMouseMessage(UINT message) {
  if (message == WM_NCMOUSEMOVE) return WM_MOUSEMOVE;
  if (message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK) return message - WM_NCLBUTTONDOWN + WM_LBUTTONDOWN;
  return message;
}

void AfxWatchMouseMessages() {
  if (t_mouseHook) return;
  t_mouseHook.Reset(::SetWindowsHookExW(WH_MOUSE, &RememberMouseMessage, nullptr, ::GetCurrentThreadId()));
}

POINT AfxPointerOfMouseMessage(UINT mouseMessage) {
  POINT pointer{};
  if (mouseMessage == 0) {
    ::GetCursorPos(&pointer);
    return pointer;
  }
  AfxWatchMouseMessages();
  if (t_seenMouse.message == mouseMessage) return t_seenMouse.point;
  // Not seen (the watch began after this message was taken from the queue): the position of
  // the message retrieved last, which is this one's when its own handler asks.
  const DWORD position = ::GetMessagePos();
  return {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

bool AfxPointInControl(float left, float top, float width, float height, float x, float y) {
  return x >= left && x <= left + width && y >= top && y <= top + height;
}

bool CLeaveTracker::Arm(HWND window) {
  if (m_armed) return true;
  TRACKMOUSEEVENT track{sizeof(track), m_flags, window, m_hoverMs};
  m_armed = ::TrackMouseEvent(&track) != FALSE;
  return m_armed;
}

void CWindowlessHost::Add(CWindowlessControl* control) {
  if (control == nullptr || std::find(m_controls.begin(), m_controls.end(), control) != m_controls.end()) return;
  m_controls.push_back(control);
}

void CWindowlessHost::Remove(CWindowlessControl* control) {
  auto it = std::find(m_controls.begin(), m_controls.end(), control);
  if (it == m_controls.end()) return;
  const int index = static_cast<int>(it - m_controls.begin());
  m_controls.erase(it);
  auto shift = [index](int& slot) {
    if (slot == index) slot = -1;
    else if (slot > index) --slot;
  };
  shift(m_captured);
  shift(m_focus);
}

void CWindowlessHost::Clear() {
  m_controls.clear();
  m_captured = -1;
  m_focus = -1;
}

int CWindowlessHost::Offer(UINT message, float x, float y) {
  if (m_captured >= 0 && m_controls[static_cast<size_t>(m_captured)]->HandleMouse(message, x, y) != 0) {
    return m_captured;
  }
  for (size_t i = 0; i < m_controls.size(); ++i) {
    if (static_cast<int>(i) == m_captured) continue;
    if (m_controls[i]->HandleMouse(message, x, y) != 0) return static_cast<int>(i);
  }
  return -1;
}

bool CWindowlessHost::ResetAll() {
  bool changed = false;
  for (CWindowlessControl* control : m_controls) changed = (control->ResetState() != 0) || changed;
  return changed;
}

void CWindowlessHost::ResetAndRecompose() {
  if (ResetAll() && m_recompose) m_recompose();
}

void CWindowlessHost::ReleaseHeldPress(HWND window) {
  m_captured = -1;  // first: our own ReleaseCapture's WM_CAPTURECHANGED then finds nothing held
  if (::GetCapture() == window) ::ReleaseCapture();
}

CWindowlessHost::MessagePoint CWindowlessHost::PointOfMouseMessage(HWND under, UINT mouseMessage) {
  MessagePoint point;
  point.screen = AfxPointerOfMouseMessage(mouseMessage);
  point.client = point.screen;
  ::ScreenToClient(under, &point.client);
  return point;
}

bool CWindowlessHost::OfferCursorRequest(UINT mouseMessage, const MessagePoint& point, bool doubleClicksApart) {
  if (mouseMessage == 0 || (doubleClicksApart && mouseMessage == WM_LBUTTONDBLCLK)) return false;
  Offer(mouseMessage, static_cast<float>(point.client.x), static_cast<float>(point.client.y));
  return true;
}

bool CWindowlessHost::RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSELEAVE:
      m_leave.Left();
      if (m_captured < 0) ResetAndRecompose();
      return false;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window && m_captured >= 0) {
        m_captured = -1;
        ResetAndRecompose();
      }
      return false;
    default:
      break;
  }
  if (message < WM_MOUSEFIRST || message > WM_MOUSELAST || message == WM_MOUSEWHEEL ||
      message == WM_MOUSEHWHEEL) {
    return false;
  }
  const CPoint point(lParam);
  const auto x = static_cast<float>(point.x);
  const auto y = static_cast<float>(point.y);
  if (message == WM_MOUSEMOVE) {
    m_leave.Arm(window);
    if (m_captured >= 0 && (wParam & MK_LBUTTON) == 0) {
      // The release never reached us: end the held press before the move.
      Offer(WM_LBUTTONUP, x, y);
      ReleaseHeldPress(window);
    }
  }
  const int taker = Offer(message, x, y);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    if (taker >= 0) {
      m_captured = taker;
      m_focus = taker;
      ::SetCapture(window);
    }
  } else if (message == WM_LBUTTONUP) {
    ReleaseHeldPress(window);
  }
  return taker >= 0;
}
