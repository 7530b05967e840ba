// manual_actions.exe: runs one of the main window's actions on its own, for the manual's
// screenshots while the studio's window is on the screen beside it:
//   manual_actions.exe region   the region selection over the frozen, darkened screen
//   manual_actions.exe export   the encoder profile export with its save dialog
// Prints what the action gave.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <optional>

#include "export_encoder_profile.h"
#include "select_screen_region.h"

namespace {

int RunRegion() {
  const std::optional<ScreenLayerInfo> record = vexlo::region::SelectScreenRegion(nullptr);
  if (!record) {
    std::printf("region cancelled\n");
    return 0;
  }
  std::printf("region %.4f %.4f %.4f %.4f\n", record->Source.Left, record->Source.Top, record->Source.Width,
              record->Source.Height);
  return 0;
}

int RunExport() {
  vexlo::exporting::ExportChoice choice{vexlo::settings::OutputResolution::P720, L"rtmp://live.twitch.tv/app",
                                        L"", L"Stereo Mix"};
  const vexlo::exporting::ExportOutcome outcome = vexlo::exporting::RunEncoderProfileExport(nullptr, choice);
  const char* names[] = {"saved", "cancelled", "failed"};
  std::printf("export %s\n", names[static_cast<int>(outcome)]);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], L"region") == 0) return RunRegion();
  if (argc == 2 && std::wcscmp(argv[1], L"export") == 0) return RunExport();
  std::fprintf(stderr, "usage: manual_actions.exe region|export\n");
  return 2;
}
