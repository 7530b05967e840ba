#include "afx_app.h"

#include "gdiplus_session.h"

namespace {

CWinApp* g_app = nullptr;

std::wstring ProgramBaseName() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path);
  name.erase(0, name.find_last_of(L"\\/") + 1);
  const size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}

// The main window owns a message box only while it can take input; a box owned by a
// disabled window would itself be unreachable.
HWND MessageBoxOwner() {
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && ::IsWindow(main->m_hWnd) && ::IsWindowEnabled(main->m_hWnd)) return main->m_hWnd;
  return ::GetActiveWindow();
}

}  // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_strAppName(appName ? appName : L"") { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  m_nExitCode = AfxRunMessageLoop();
  return ExitInstance();
}

void CWinApp::SetRegistryKey(LPCWSTR key) {
  m_registryPath = std::wstring(L"Software\\") + key + L"\\" + m_strAppName;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle() {
  return g_app != nullptr && g_app->m_hInstance != nullptr ? g_app->m_hInstance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

int AfxWinMain(HINSTANCE hInstance) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  app->m_hInstance = hInstance;
  if (app->m_strAppName.empty()) app->m_strAppName = ProgramBaseName();
  // GDI+ for the whole life of the program: the session outlives every window and picture
  // that InitInstance, Run or ExitInstance makes and deletes.
  const CGdiplusSession gdiplus;
  // Nothing may unwind into the C runtime's start-up code.
  try {
    if (app->InitInstance()) return app->Run();
    return app->ExitInstance();
  } catch (...) {
    ::OutputDebugStringW(L"afx: exception left the application object\n");
    return -1;
  }
}

int AfxRunMessageLoop() {
  MSG msg;
  BOOL got;
  while ((got = ::GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return -1;
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

std::wstring AfxAppTitle() {
  return g_app != nullptr && !g_app->m_strAppName.empty() ? g_app->m_strAppName : ProgramBaseName();
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  return ::MessageBoxW(MessageBoxOwner(), text, AfxAppTitle().c_str(), type);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
  wchar_t text[1024] = {};
  ::LoadStringW(AfxGetResourceHandle(), idPrompt, text, static_cast<int>(std::size(text)));
  return AfxMessageBox(text, type, helpId);
}
