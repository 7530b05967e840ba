// The region selection in a program of its own, for region_check.sh to drive with real
// pointer input: it covers the screen with a known picture, runs the selection and logs
// what it gives.
//   region_probe.exe LOG
// Log lines: "pattern" once the picture is on the screen, "ready" once the selection
// window shows, then "cancel" or "region L T R B" followed by
// "record SL ST SW SH PL PT PW PH SCALED" of the screen layer record.

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <thread>

#include "fake_dlg.h"
#include "region_rules.h"
#include "select_screen_region.h"

namespace {

FILE* g_log = nullptr;

void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(g_log, format, args);
  va_end(args);
  std::fputc('\n', g_log);
  std::fflush(g_log);
}

// The picture under the selection: the left half of the screen one colour, the right half
// another, so darkened and undarkened pixels are told apart on either side.
constexpr COLORREF kLeftColour = RGB(240, 200, 40);
constexpr COLORREF kRightColour = RGB(60, 160, 230);

LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    RECT left = client, right = client;
    left.right = right.left = client.right / 2;
    HBRUSH leftBrush = CreateSolidBrush(kLeftColour);
    HBRUSH rightBrush = CreateSolidBrush(kRightColour);
    FillRect(dc, &left, leftBrush);
    FillRect(dc, &right, rightBrush);
    DeleteObject(leftBrush);
    DeleteObject(rightBrush);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  } while (int(end - GetTickCount()) > 0);
}

// Logs "ready" once a visible window of THREAD covers the whole screen: the selection
// window, which has taken its snapshot by then.
struct ReadyWatch {
  DWORD thread;
  std::atomic<bool> stop{false};

  static BOOL CALLBACK Check(HWND window, LPARAM found) {
    RECT rect;
    if (IsWindowVisible(window) && GetWindowRect(window, &rect) && rect.left == 0 &&
        rect.top == 0 && rect.right == GetSystemMetrics(SM_CXSCREEN) &&
        rect.bottom == GetSystemMetrics(SM_CYSCREEN)) {
      wchar_t name[32] = {};
      GetClassNameW(window, name, 32);
      if (lstrcmpW(name, L"#32770") == 0) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
      }
    }
    return TRUE;
  }

  void Run() {
    while (!stop) {
      bool found = false;
      EnumThreadWindows(thread, Check, LPARAM(&found));
      if (found) {
        Log("ready");
        return;
      }
      Sleep(20);
    }
  }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || !(g_log = _wfopen(argv[1], L"w"))) return 2;

  WNDCLASSW wc{};
  wc.lpfnWndProc = PatternProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"region_probe_pattern";
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  HWND pattern = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, sw, sh,
                                 nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(pattern, SW_SHOW);
  UpdateWindow(pattern);
  for (int i = 0; i < 100; ++i) {
    Pump(50);
    HDC screen = GetDC(nullptr);
    const bool shown = GetPixel(screen, 10, 10) == kLeftColour &&
                       GetPixel(screen, sw - 10, sh - 10) == kRightColour;
    ReleaseDC(nullptr, screen);
    if (shown) break;
  }
  Log("pattern");

  ReadyWatch watch{GetCurrentThreadId()};
  std::thread watcher([&] { watch.Run(); });
  const std::optional<ScreenLayerInfo> record = vexlo::region::SelectScreenRegion(nullptr);
  watch.stop = true;
  watcher.join();

  if (!record) {
    Log("cancel");
  } else {
    // Back to pixels for the log: the record's fractions of this screen.
    Log("region %d %d %d %d", int(record->Source.Left * sw + 0.5f),
        int(record->Source.Top * sh + 0.5f),
        int((record->Source.Left + record->Source.Width) * sw + 0.5f),
        int((record->Source.Top + record->Source.Height) * sh + 0.5f));
    Log("record %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d", record->Source.Left,
        record->Source.Top, record->Source.Width, record->Source.Height, record->Placement.Left,
        record->Placement.Top, record->Placement.Width, record->Placement.Height,
        int(record->Scaled));
  }
  DestroyWindow(pattern);
  std::fclose(g_log);
  return 0;
}
