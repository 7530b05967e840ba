// gamefeed: stands in for a captured game. Fills the shared game-frame pixels with a known
// picture (game_pattern.h) and tells the virtual cameras, through the capture library's
// statistics, that game frames arrive; clears that again when it is told to stop.
//
//   gamefeed [--pattern | --solid RRGGBB | --gradient] [--show-desktop]
//            [--ready-event NAME] [--stop-event NAME] [--timeout MS]
//
// The frame has the primary screen's size (or the size of the pixel mapping when it exists
// already). --ready-event is set once the picture and the statistics are in place; the
// feeder then runs until --stop-event is set or --timeout milliseconds (default 60000) pass.
// Exit code 0 when stopped by the event, 1 after the time-out, 2 on bad arguments or when
// the shared pixels could not be set up.

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "game_frame_sync.h"
#include "game_pattern.h"
#include "named_objects.h"
#include "zelt.h"

namespace {

struct Options {
  gamefeed::Picture picture;
  bool showDesktop = false;
  const wchar_t* readyEvent = nullptr;
  const wchar_t* stopEvent = nullptr;
  DWORD timeoutMs = 60000;
};

bool ParseOptions(int argc, wchar_t** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const wchar_t* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (!std::wcscmp(arg, L"--pattern")) {
      options->picture.fill = gamefeed::Fill::Pattern;
    } else if (!std::wcscmp(arg, L"--gradient")) {
      options->picture.fill = gamefeed::Fill::Gradient;
    } else if (!std::wcscmp(arg, L"--solid") && hasValue) {
      options->picture.fill = gamefeed::Fill::Solid;
      if (!gamefeed::ParseColour(argv[++i], &options->picture.solid)) return false;
    } else if (!std::wcscmp(arg, L"--show-desktop")) {
      options->showDesktop = true;
    } else if (!std::wcscmp(arg, L"--ready-event") && hasValue) {
      options->readyEvent = argv[++i];
    } else if (!std::wcscmp(arg, L"--stop-event") && hasValue) {
      options->stopEvent = argv[++i];
    } else if (!std::wcscmp(arg, L"--timeout") && hasValue) {
      options->timeoutMs = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 10));
    } else {
      return false;
    }
  }
  return true;
}

constexpr DWORD kRepublishMs = 100;

// Marks the pixels as a new whole frame of the mapping's own form.
void PublishFrame(uint8_t* pixels, const CVideoFrameForm& form) {
  auto* header = reinterpret_cast<GamePixelHeader*>(pixels - sizeof(GamePixelHeader));
  uint32_t ticket = 0;
  const uint32_t now = GetTickCount();
  if (!zelt::BeginFrameWrite(*header, GetCurrentProcessId(), now, &ticket)) return;
  zelt::EndFrameWrite(*header, ticket,
                      zelt::FrameForm{form.Width, form.Height, form.Pitch, form.BytesPerPixel},
                      true, now);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;

  vexlo::SharedMapping info =
      vexlo::SharedMapping::CreateOrOpen(vexlo::names::kGameFrameInfo, vexlo::kGameFrameInfoSize);
  if (!info) return 2;
  auto* frame = info.As<GameFrameInfo>();
  uint8_t* pixels = nullptr;
  if (!frame->CreateSharedPixel(&pixels, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), vexlo::names::kGamePixels, 60, 4,
                                4)) {
    return 2;
  }
  const CVideoFrameForm& form = frame->Form;
  if (!gamefeed::FillPicture(options.picture, pixels, form.Width, form.Height, form.Pitch,
                             form.BytesPerPixel)) {
    return 2;
  }

  vexlo::UniqueHandle stop(options.stopEvent ? vexlo::CreateOrOpenEvent(options.stopEvent)
                                             : nullptr);
  sg_ProcStats.ShowDesktop = options.showDesktop ? 1 : 0;
  sg_ProcStats.GameFramesArriving = 1;
  if (options.readyEvent) {
    vexlo::UniqueHandle ready(vexlo::CreateOrOpenEvent(options.readyEvent));
    if (ready) SetEvent(ready.Get());
  }

  // The picture is published again and again as a game presents its frames, so that it
  // stays fresh for the cameras and the hook's watchdog.
  const DWORD start = GetTickCount();
  DWORD waited = WAIT_TIMEOUT;
  for (;;) {
    PublishFrame(pixels, form);
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= options.timeoutMs) break;
    const DWORD wait = std::min<DWORD>(kRepublishMs, options.timeoutMs - elapsed);
    if (stop ? WaitForSingleObject(stop.Get(), wait) == WAIT_OBJECT_0 : (Sleep(wait), false)) {
      waited = WAIT_OBJECT_0;
      break;
    }
  }
  sg_ProcStats.GameFramesArriving = 0;
  sg_ProcStats.ShowDesktop = 0;
  return waited == WAIT_OBJECT_0 ? 0 : 1;
}
