#include "game_loop.h"

#include <shellapi.h>

#include <cstdio>

#include "frame_times.h"

namespace testgames {
namespace {

constexpr wchar_t kWindowClass[] = L"VexloTestGame";

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the API draws every pixel; GDI must not paint over it
    case WM_PAINT:
      ValidateRect(window, nullptr);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

HWND CreateGameWindow(const GameOptions& options, const std::wstring& title) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_OWNDC;  // OpenGL keeps one DC for the window's life
  windowClass.lpfnWndProc = GameWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
  // Borderless: the client area is the whole window, placed exactly at --position.
  return CreateWindowExW(0, kWindowClass, title.c_str(), WS_POPUP, options.x, options.y,
                         options.size.width, options.size.height, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

// False once the window has been closed.
bool PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

int64_t Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

void WaitUntil(int64_t due, int64_t ticksPerSecond) {
  for (;;) {
    const int64_t left = due - Now();
    if (left <= 0) return;
    // Sleep(1) takes up to about 1.1 ms: sleep only while more than two are left, then spin.
    if (left > 2 * ticksPerSecond / 1000) Sleep(1);
  }
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

int RunGame(const GameKind& kind) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> args;
  for (int i = 1; argv && i < argc; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);

  GameOptions options;
  std::wstring error;
  if (!ParseGameOptions(args, kind.modes, &options, &error)) {
    std::fprintf(stderr, "testgame: %s\n", Narrow(error).c_str());
    return 2;
  }
  const std::wstring title = options.title.empty()
      ? L"Vexlo test game " + std::wstring(kind.api) + L" " + options.mode
      : options.title;
  HWND window = CreateGameWindow(options, title);
  if (!window) {
    std::fprintf(stderr, "testgame: no window (error %lu)\n", GetLastError());
    return 3;
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  PumpMessages();
  std::unique_ptr<Renderer> renderer = kind.create(window, options.size, options.mode);
  if (!renderer) {
    DestroyWindow(window);
    return 3;
  }

  HANDLE ready = options.readyEvent.empty()
      ? nullptr
      : CreateEventW(nullptr, TRUE, FALSE, options.readyEvent.c_str());
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const int64_t ticksPerSecond = frequency.QuadPart;
  const int64_t start = Now();
  const int64_t end = options.milliseconds < 0
      ? INT64_MAX
      : start + options.milliseconds * ticksPerSecond / 1000;

  Size size = options.size;
  std::vector<int64_t> frameTicks;  // present to present (the first from the start)
  std::vector<int64_t> busyTicks;   // frame start to present, without the pacing wait
  ReadBack readBack;
  int64_t checked = 0, wrong = 0;
  int failure = 0;
  int64_t frameStart = start, lastPresent = start;
  for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (!PumpMessages() || Now() >= end) break;
    if (frame == options.resizeAfter) {
      size = options.resizeTo;
      SetWindowPos(window, nullptr, 0, 0, size.width, size.height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (!renderer->Resize(size)) {
        std::fprintf(stderr, "testgame: resize to %dx%d failed\n", size.width, size.height);
        failure = 4;
        break;
      }
    }
    if (frame == options.hideAfter) ShowWindow(window, SW_HIDE);
    const uint32_t number = static_cast<uint32_t>(frame);
    if (!renderer->Draw(number)) {
      std::fprintf(stderr, "testgame: drawing frame %lld failed\n", static_cast<long long>(frame));
      failure = 4;
      break;
    }
    if (options.selfCheck) {
      if (!renderer->Read(&readBack)) {
        std::fprintf(stderr, "testgame: reading frame %lld back failed\n",
                     static_cast<long long>(frame));
        failure = 4;
        break;
      }
      ++checked;
      int x = 0, y = 0;
      const bool sized = readBack.view.width == size.width && readBack.view.height == size.height;
      if (!sized || !MatchesExactly(readBack.view, number, &x, &y)) {
        if (wrong++ == 0) {
          const Rgb seen = sized ? readBack.view.At(x, y) : Rgb{};
          const Rgb expected = PatternColour(x, y, size.width, size.height, number);
          std::fprintf(stderr,
                       "testgame: frame %lld wrong: %dx%d read, pixel (%d,%d) is %02x%02x%02x, "
                       "expected %02x%02x%02x\n",
                       static_cast<long long>(frame), readBack.view.width, readBack.view.height,
                       x, y, seen.r, seen.g, seen.b, expected.r, expected.g, expected.b);
        }
      }
    }
    if (!renderer->Present()) {
      std::fprintf(stderr, "testgame: presenting frame %lld failed\n", static_cast<long long>(frame));
      failure = 4;
      break;
    }
    const int64_t presented = Now();
    frameTicks.push_back(presented - lastPresent);
    busyTicks.push_back(presented - frameStart);
    lastPresent = presented;
    if (frame == 0 && ready) SetEvent(ready);
    if (options.fps > 0) WaitUntil(FrameDue(start, frame + 1, options.fps, ticksPerSecond), ticksPerSecond);
    frameStart = Now();
  }

  const FrameFigures figures = SummarizeFrameTimes(frameTicks, ticksPerSecond);
  const FrameFigures busy = SummarizeFrameTimes(busyTicks, ticksPerSecond);
  std::printf(
      "testgame: api=%s mode=%s size=%dx%d frames=%lld seconds=%.3f fps=%.1f median_ms=%.3f "
      "mean_ms=%.3f busy_median_ms=%.3f checked=%lld wrong=%lld\n",
      Narrow(kind.api).c_str(), Narrow(options.mode).c_str(), size.width, size.height,
      static_cast<long long>(figures.frames), figures.seconds, figures.fps, figures.medianMs,
      figures.meanMs, busy.medianMs, static_cast<long long>(checked),
      static_cast<long long>(wrong));
  std::fflush(stdout);
  renderer.reset();
  if (IsWindow(window)) DestroyWindow(window);
  if (ready) CloseHandle(ready);
  if (failure) return failure;
  return wrong ? 1 : 0;
}

}  // namespace testgames
