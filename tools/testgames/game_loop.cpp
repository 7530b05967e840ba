#include "game_loop.h"

#include <shellapi.h>

#include <cstdio>

#include "frame_times.h"
#include "scoped_handle.h"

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

// Whether the read-back picture is FRAME's pattern at SIZE; the first wrong frame of a run
// names its first wrong pixel on stderr.
bool CheckFrame(const ReadBack& readBack, Size size, uint32_t frame, bool report) {
  const PixelView& view = readBack.view;
  const bool sized = view.width == size.width && view.height == size.height;
  int x = 0, y = 0;
  if (sized && MatchesExactly(view, frame, &x, &y)) return true;
  if (report) {
    const Rgb seen = sized ? view.At(x, y) : Rgb{};
    const Rgb expected = PatternColour(x, y, size.width, size.height, frame);
    std::fprintf(stderr,
                 "testgame: frame %u wrong: %dx%d read, pixel (%d,%d) is %02x%02x%02x, expected "
                 "%02x%02x%02x\n",
                 frame, view.width, view.height, x, y, seen.r, seen.g, seen.b, expected.r,
                 expected.g, expected.b);
  }
  return false;
}

struct RunResult {
  Size size;                        // the last size
  std::vector<int64_t> frameTicks;  // present to present (the first from the start)
  std::vector<int64_t> busyTicks;   // frame start to present, without the pacing wait
  int64_t checked = 0, wrong = 0;
  int failure = 0;                  // exit code of a failed step, else 0
};

void RunFrames(const GameOptions& options, HWND window, Renderer& renderer, HANDLE ready,
               int64_t ticksPerSecond, RunResult* run) {
  const int64_t start = Now();
  const int64_t end = options.milliseconds < 0
      ? INT64_MAX
      : start + options.milliseconds * ticksPerSecond / 1000;
  auto fail = [run](const char* what, int64_t frame) {
    std::fprintf(stderr, "testgame: %s failed at frame %lld\n", what, static_cast<long long>(frame));
    run->failure = 4;
  };
  run->size = options.size;
  ReadBack readBack;
  int64_t frameStart = start, lastPresent = start;
  for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (!PumpMessages() || Now() >= end) return;
    if (frame == options.resizeAfter) {
      run->size = options.resizeTo;
      SetWindowPos(window, nullptr, 0, 0, run->size.width, run->size.height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (!renderer.Resize(run->size)) return fail("resizing", frame);
    }
    if (frame == options.hideAfter) ShowWindow(window, SW_HIDE);
    const uint32_t number = static_cast<uint32_t>(frame);
    if (!renderer.Draw(number)) return fail("drawing", frame);
    if (options.selfCheck) {
      if (!renderer.Read(&readBack)) return fail("reading back", frame);
      ++run->checked;
      if (!CheckFrame(readBack, run->size, number, run->wrong == 0)) ++run->wrong;
    }
    if (!renderer.Present()) return fail("presenting", frame);
    const int64_t presented = Now();
    run->frameTicks.push_back(presented - lastPresent);
    run->busyTicks.push_back(presented - frameStart);
    lastPresent = presented;
    if (frame == 0 && ready) SetEvent(ready);
    if (options.fps > 0) {
      WaitUntil(FrameDue(start, frame + 1, options.fps, ticksPerSecond), ticksPerSecond);
    }
    frameStart = Now();
  }
}

void PrintFigures(const GameKind& kind, const GameOptions& options, const RunResult& run,
                  int64_t ticksPerSecond) {
  const FrameFigures figures = SummarizeFrameTimes(run.frameTicks, ticksPerSecond);
  const FrameFigures busy = SummarizeFrameTimes(run.busyTicks, ticksPerSecond);
  char line[512];
  std::snprintf(
      line, sizeof(line),
      "testgame: api=%s mode=%s size=%dx%d frames=%lld seconds=%.3f fps=%.1f median_ms=%.3f "
      "mean_ms=%.3f busy_median_ms=%.3f checked=%lld wrong=%lld\n",
      Narrow(kind.api).c_str(), Narrow(options.mode).c_str(), run.size.width, run.size.height,
      static_cast<long long>(figures.frames), figures.seconds, figures.fps, figures.medianMs,
      figures.meanMs, busy.medianMs, static_cast<long long>(run.checked),
      static_cast<long long>(run.wrong));
  std::fputs(line, stdout);
  std::fflush(stdout);
  if (options.figuresFile.empty()) return;
  if (FILE* file = _wfopen(options.figuresFile.c_str(), L"wb")) {
    std::fputs(line, file);
    std::fclose(file);
  }
}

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

  vexlo::win::UniqueHandle ready(
      options.readyEvent.empty() ? nullptr
                                 : CreateEventW(nullptr, TRUE, FALSE, options.readyEvent.c_str()));
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  RunResult run;
  RunFrames(options, window, *renderer, ready.Get(), frequency.QuadPart, &run);
  PrintFigures(kind, options, run, frequency.QuadPart);

  renderer.reset();
  if (IsWindow(window)) DestroyWindow(window);
  if (run.failure) return run.failure;
  return run.wrong ? 1 : 0;
}

}  // namespace testgames
