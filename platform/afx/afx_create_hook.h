#pragma once
// Binds a window to its object the moment the window is created (a CBT hook on this thread),
// so the object also sees WM_NCCREATE/WM_CREATE and, for dialogs, everything before
// WM_INITDIALOG. Internal to the framework.

#include <windows.h>

class CWnd;

class CAfxCreateHook {
 public:
  explicit CAfxCreateHook(CWnd* wnd);
  ~CAfxCreateHook();
  CAfxCreateHook(const CAfxCreateHook&) = delete;
  CAfxCreateHook& operator=(const CAfxCreateHook&) = delete;
};
