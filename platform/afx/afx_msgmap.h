#pragma once
// Message maps: each window class lists message -> handler in a static table; a message not
// found in the class's table is looked up in its base class's table, and so on up to CWnd.
// An entry is a capture-less lambda that unpacks wParam/lParam and calls the handler with
// its typed arguments, so a wrong handler signature fails to compile.

#include <windows.h>

#include "afx_types.h"

class CWnd;

using AfxThunk = LRESULT (*)(CWnd* self, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT message;   // window message; WM_COMMAND for command entries
  UINT code;      // command entries: notification code (0 = menu, accelerator or BN_CLICKED)
  UINT idFirst;   // command entries: id range
  UINT idLast;
  bool command;   // matched against WM_COMMAND's id and code instead of the message
  AfxThunk thunk; // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*base)();  // null for the root class
  const AFX_MSGMAP_ENTRY* entries;
};

// First entry along the chain of maps for a plain message, or for WM_COMMAND (id, code).
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message);
const AFX_MSGMAP_ENTRY* AfxFindCommandEntry(const AFX_MSGMAP* map, UINT id, UINT code);

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    using ThisClass [[maybe_unused]] = theClass;                                 \
    using TheBaseClass = baseClass;                                              \
    static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                    \
  {0, 0, 0, 0, false, nullptr}                                               \
  }                                                                          \
  ;                                                                          \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                               \
  }

// One entry whose body sees `self` (the window as ThisClass), wParam and lParam.
#define AFX_MSG_ENTRY(msg, ...)                                                     \
  {msg, 0, 0, 0, false, [](CWnd* w, WPARAM wParam, LPARAM lParam) -> LRESULT {      \
     [[maybe_unused]] auto* self = static_cast<ThisClass*>(w);                      \
     (void)wParam;                                                                  \
     (void)lParam;                                                                  \
     __VA_ARGS__                                                                    \
   }},
#define AFX_CMD_ENTRY(code, first, last, ...)                                       \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(first),                   \
   static_cast<UINT>(last), true, [](CWnd* w, WPARAM wParam, LPARAM lParam) -> LRESULT { \
     [[maybe_unused]] auto* self = static_cast<ThisClass*>(w);                      \
     (void)wParam;                                                                  \
     (void)lParam;                                                                  \
     __VA_ARGS__                                                                    \
   }},

// Any message, handler LRESULT (WPARAM, LPARAM): user messages such as WM_USER + 1.
#define ON_MESSAGE(msg, memberFxn) AFX_MSG_ENTRY(msg, return (self->*(memberFxn))(wParam, lParam);)

// Commands, handlers void (); ranges get the id: void (UINT).
#define ON_COMMAND(id, memberFxn) AFX_CMD_ENTRY(0, id, id, (self->*(memberFxn))(); return 0;)
#define ON_CONTROL(code, id, memberFxn) AFX_CMD_ENTRY(code, id, id, (self->*(memberFxn))(); return 0;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_COMMAND_RANGE(first, last, memberFxn) \
  AFX_CMD_ENTRY(0, first, last, (self->*(memberFxn))(LOWORD(wParam)); return 0;)
#define ON_CONTROL_RANGE(code, first, last, memberFxn) \
  AFX_CMD_ENTRY(code, first, last, (self->*(memberFxn))(LOWORD(wParam)); return 0;)

// Standard messages with the framework's handler names; the handler is found by name in
// ThisClass (or its bases), as with the framework.
#define AFX_MOUSE(msg, fn) AFX_MSG_ENTRY(msg, self->fn(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_CREATE() \
  AFX_MSG_ENTRY(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)) == -1 ? -1 : 0;)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, self->OnClose(); return 0;)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY(WM_ERASEBKGND, return self->OnEraseBkgnd(reinterpret_cast<HDC>(wParam));)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_SETCURSOR()                                                              \
  AFX_MSG_ENTRY(WM_SETCURSOR, return self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                       LOWORD(lParam), HIWORD(lParam));)
#define ON_WM_MOUSEMOVE() AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEHOVER() AFX_MOUSE(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave(); return 0;)
#define ON_WM_MOUSEWHEEL()                                                                    \
  AFX_MSG_ENTRY(WM_MOUSEWHEEL, return self->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam),         \
                                                         GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam));)
#define ON_WM_KEYDOWN()                                                                     \
  AFX_MSG_ENTRY(WM_KEYDOWN, self->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
                return 0;)
#define ON_WM_CHAR()                                                                        \
  AFX_MSG_ENTRY(WM_CHAR, self->OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_SETFOCUS() \
  AFX_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_KILLFOCUS() \
  AFX_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;)
#define ON_WM_SIZE() \
  AFX_MSG_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, return self->OnNcHitTest(CPoint(lParam));)
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)
#define ON_WM_QUERYDRAGICON() \
  AFX_MSG_ENTRY(WM_QUERYDRAGICON, return reinterpret_cast<LRESULT>(self->OnQueryDragIcon());)
#define ON_WM_QUERYENDSESSION() AFX_MSG_ENTRY(WM_QUERYENDSESSION, return self->OnQueryEndSession();)

// A message registered at run time (RegisterWindowMessage), handler LRESULT (WPARAM, LPARAM).
// The variable must hold its value before the class's map is first used (a namespace-scope
// const initialised from RegisterWindowMessage does).
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) ON_MESSAGE(nMessageVariable, memberFxn)
// void OnHotKey(UINT id, UINT modifiers, UINT virtualKey)
#define ON_WM_HOTKEY()                                                                     \
  AFX_MSG_ENTRY(WM_HOTKEY, self->OnHotKey(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
                return 0;)
// UINT OnGetDlgCode()
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, return self->OnGetDlgCode();)
// void OnActivate(UINT state, CWnd* other, BOOL minimized)
#define ON_WM_ACTIVATE()                                                                   \
  AFX_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                             HIWORD(wParam) != 0); return 0;)
// void OnContextMenu(CWnd* window, CPoint screenPoint): (-1, -1) when opened from the keyboard
#define ON_WM_CONTEXTMENU()                                                                \
  AFX_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                   CPoint(lParam)); return 0;)
// void OnCaptureChanged(CWnd* newCapture)
#define ON_WM_CAPTURECHANGED()                                                             \
  AFX_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); \
                return 0;)
