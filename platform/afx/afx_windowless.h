#pragma once
// Windowless controls: objects that live inside their owner's client area, have no window of
// their own and get the owner's mouse messages through a host.
//
//   class CMainDlg : public CDialogEx {
//     CWindowlessHost m_host{[this] { Compose(); }};   // recomposes when a reset changed a look
//     LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
//       if (m_host.RouteMessage(m_hWnd, msg, wp, lp)) return 0;
//       return CDialogEx::WindowProc(msg, wp, lp);
//     }
//   };
//   m_host.Add(&m_exportButton);   // the order of adding is the order of hit testing
//
// The host offers each mouse message to the controls in order and stops at the first that
// takes it. The control that took a press holds the mouse capture (the window's SetCapture)
// until the release, and is offered every message first meanwhile, so a release anywhere,
// even outside the window, reaches it. A move that arrives with the button up while a press
// is held means the release was lost: the host hands the control a release first. When the
// pointer leaves the window (TrackMouseEvent) or the capture is taken away, every control is
// reset to its resting look.

#include <windows.h>

#include <functional>
#include <vector>

class CWindowlessControl {
 public:
  virtual ~CWindowlessControl() = default;
  // Offered a mouse message at (x, y) in the owner's client coordinates; nonzero: taken.
  virtual int HandleMouse(UINT message, float x, float y);
  // Back to the resting look; nonzero when the look changed.
  virtual int ResetState();
};

// The inclusive hit test of every windowless control: all four edges count as inside.
bool AfxPointInControl(float left, float top, float width, float height, float x, float y);

// Where the pointer was, in screen coordinates, when the mouse message being handled happened
// (the message a WM_SETCURSOR carries). A busy window handles its input late: by then the
// live pointer may be over another control, and a click would land there. Nor is it where the
// message retrieved before happened: moves that piled up reach the window as one, and a drag
// would stop short of where the pointer stopped. A cursor request that no mouse message
// brought (0: a window appearing under the pointer) takes the live position.
// The calling thread's mouse messages are watched from the first call on (a thread mouse
// hook); AfxWatchMouseMessages starts that earlier, e.g. when a window that asks is set up.
POINT AfxPointerOfMouseMessage(UINT mouseMessage);
void AfxWatchMouseMessages();
// The client-area form of a mouse message (WM_NCLBUTTONDOWN gives WM_LBUTTONDOWN), as cursor
// requests name them; other messages unchanged.
UINT AfxClientMouseMessage(UINT message);

// The pointer-leave request of one window (TrackMouseEvent). A request ends with the
// WM_MOUSELEAVE it brings, so the window asks again on its next move, and only then:
//
//   void OnMouseMove(UINT, CPoint) { m_leave.Arm(m_hWnd); ... }
//   void OnMouseLeave() { m_leave.Left(); ... }
class CLeaveTracker {
 public:
  // FLAGS: TME_LEAVE, with TME_HOVER for a hover message after HOVERMS as well.
  explicit CLeaveTracker(DWORD flags = TME_LEAVE, DWORD hoverMs = 0) : m_flags(flags), m_hoverMs(hoverMs) {}
  // Asks for the leave of WINDOW unless asked already; true when a request is pending.
  bool Arm(HWND window);
  // The leave arrived: the request is used up.
  void Left() { m_armed = false; }
  bool IsArmed() const { return m_armed; }

 private:
  DWORD m_flags;
  DWORD m_hoverMs;
  bool m_armed = false;
};

class CWindowlessHost {
 public:
  explicit CWindowlessHost(std::function<void()> recompose = {}) : m_recompose(std::move(recompose)) {}

  void Add(CWindowlessControl* control);  // once; a second add of the same control is ignored
  void Remove(CWindowlessControl* control);
  void Clear();
  size_t Count() const { return m_controls.size(); }

  // The order rule alone: offers the message (captured control first, then the others in
  // order) and answers the index of the control that took it, or -1.
  int Offer(UINT message, float x, float y);
  // Resets every control; true when any look changed.
  bool ResetAll();

  // Where a cursor request's mouse message happened, in screen and in client coordinates.
  struct MessagePoint {
    POINT screen;
    POINT client;
  };
  // Where the mouse message MOUSEMESSAGE happened (AfxPointerOfMouseMessage), also in client
  // coordinates of UNDER, the window the pointer is over.
  static MessagePoint PointOfMouseMessage(HWND under, UINT mouseMessage);
  // For owners whose controls get the mouse through cursor requests (WM_SETCURSOR, which come
  // also over child windows): offers the mouse message a request carries (MOUSEMESSAGE, the
  // HIWORD of its lParam) at POINT, where that message happened. A request that no mouse
  // message brought (0) offers nothing; nor does a double click when DOUBLECLICKSAPART (the
  // owner offers those from their own message). True when offered.
  bool OfferCursorRequest(UINT mouseMessage, const MessagePoint& point, bool doubleClicksApart);

  // Routes a message of window: mouse messages, WM_MOUSELEAVE and WM_CAPTURECHANGED. True
  // when the message was a mouse message a control took (the owner answers it with 0).
  bool RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int CapturedIndex() const { return m_captured; }  // the control holding a press, or -1
  int FocusIndex() const { return m_focus; }        // the control pressed last, or -1
  bool IsTrackingLeave() const { return m_leave.IsArmed(); }

 private:
  void ReleaseHeldPress(HWND window);
  void ResetAndRecompose();

  std::vector<CWindowlessControl*> m_controls;
  std::function<void()> m_recompose;
  int m_captured = -1;
  int m_focus = -1;
  CLeaveTracker m_leave;
};
