// The Export action in a program of its own, for export_check.sh to drive the real save
// dialog with real keyboard input.
//   export_probe.exe LOG
// Runs the action once with 720p, a custom URL and an empty stream name; then logs
// "outcome saved|cancelled|failed" and "stream NAME" (the stream name the action left).

#include <windows.h>

#include <cstdio>

#include "export_encoder_profile.h"

int wmain(int argc, wchar_t** argv) {
  FILE* log = nullptr;
  if (argc < 2 || !(log = _wfopen(argv[1], L"w"))) return 2;
  vexlo::exporting::ExportChoice choice{vexlo::settings::OutputResolution::P720,
                                        L"rtmp://probe.example.org/live", L"",
                                        L"Stereo Mix (Probe)"};
  const vexlo::exporting::ExportOutcome outcome =
      vexlo::exporting::RunEncoderProfileExport(nullptr, choice);
  const char* names[] = {"saved", "cancelled", "failed"};
  std::fprintf(log, "outcome %s\n", names[int(outcome)]);
  std::fprintf(log, "stream %ls\n", choice.streamName.c_str());
  std::fclose(log);
  return 0;
}
