#pragma once
// The application object: one per program, constructed as a global. The program's
// wWinMain returns AfxWinMain(instance), which runs InitInstance and then, when it returns
// TRUE, the message loop; the result becomes the process's exit code. GDI+ runs from before
// InitInstance until after ExitInstance (gdiplus_session.h).

#include <string>

#include "afx_wnd.h"

class CWinApp {
 public:
  explicit CWinApp(LPCWSTR appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int Run();            // message loop until WM_QUIT, then ExitInstance
  virtual int ExitInstance() { return m_nExitCode; }

  // Where the framework's own per-user settings would live: HKCU\Software\<key>\<app name>.
  // Nothing is stored there; the path is only recorded.
  void SetRegistryKey(LPCWSTR key);
  const std::wstring& GetRegistryPath() const { return m_registryPath; }

  HINSTANCE m_hInstance = nullptr;
  std::wstring m_strAppName;     // message box caption; the program file's name by default
  CWnd* m_pMainWnd = nullptr;
  int m_nExitCode = 0;           // the quit code, or the main window's modal result

 private:
  std::wstring m_registryPath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();  // where dialog templates and strings are loaded from

// The application's name, the default caption of message boxes.
std::wstring AfxAppTitle();

// The body of the program's wWinMain.
int AfxWinMain(HINSTANCE hInstance);

// The framework's loop: pre-translates and dispatches until WM_QUIT; returns its code.
int AfxRunMessageLoop();

// A message box owned by the main window (when it can take input) with the application
// name as caption.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = 0);
