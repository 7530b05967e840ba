// game_bench [SECONDS]
// What the game-capture hook costs a game: each test game (Direct3D 9, Direct3D 11, OpenGL)
// runs SECONDS seconds (default 4) at 640 x 360 and 1920 x 1080, first without the hook, then
// hooked by the hook host while the frames go into the shared game pixels (made here at
// 1920 x 1080, as the studio makes them at its screen's size); uncapped, and capped at 60
// frames a second. Prints the games' median frame times, the difference (the capture's cost
// per frame, at most 60 captures a second) and the frame rate kept at 60 fps.
//
// Run it in the build's Wine environment:
//   scripts/wine-env build/x86_64 run build/x86_64/bin/game_bench.exe
// All runs without the hook come first: under Wine a hook outlives the host that set it.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "named_objects.h"
#include "zelt.h"

namespace {

struct Figures {
  double medianMs = -1;
  double busyMedianMs = -1;
  double fps = -1;
};

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

double Field(const std::string& line, const char* name) {
  const std::string key = std::string(" ") + name + "=";
  const size_t at = line.find(key);
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + key.size());
}

// Runs PROGRAM with ARGUMENTS and reads the figures line it prints at exit. The output goes
// to a file: a pipe would stay open as long as Wine's console host of the game lives.
Figures RunGame(const std::wstring& program, const std::wstring& arguments) {
  Figures figures;
  wchar_t folder[MAX_PATH], file[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"gb", 0, file)) return figures;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE out = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (out == INVALID_HANDLE_VALUE) return figures;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION info{};
  std::wstring path = ProgramFolder() + program;
  std::wstring command = L"\"" + path + L"\" " + arguments;
  if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &info)) {
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  CloseHandle(out);
  std::string output;
  if (FILE* f = _wfopen(file, L"rb")) {
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) output.append(buffer, got);
    fclose(f);
  }
  DeleteFileW(file);
  const size_t at = output.rfind("testgame:");
  if (at == std::string::npos) return figures;
  const std::string line = output.substr(at, output.find('\n', at) - at);
  figures.medianMs = Field(line, "median_ms");
  figures.busyMedianMs = Field(line, "busy_median_ms");
  figures.fps = Field(line, "fps");
  return figures;
}

struct Run {
  const wchar_t* program;
  const char* api;
  const wchar_t* size;
  bool capped;
  Figures plain, hooked;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int seconds = argc > 1 ? _wtoi(argv[1]) : 4;
  vexlo::SharedMapping info =
      vexlo::SharedMapping::CreateOrOpen(vexlo::names::kGameFrameInfo, vexlo::kGameFrameInfoSize);
  uint8_t* pixels = nullptr;
  if (!info || !info.As<GameFrameInfo>()->CreateSharedPixel(&pixels, 1920, 1080,
                                                            vexlo::names::kGamePixels, 60, 4, 4)) {
    std::fprintf(stderr, "game_bench: the shared game pixels could not be made\n");
    return 2;
  }
  std::vector<Run> runs;
  for (const auto& game : {std::pair{L"d3d9game.exe", "d3d9"}, std::pair{L"d3d11game.exe", "d3d11"},
                           std::pair{L"glgame.exe", "gl"}}) {
    for (const wchar_t* size : {L"640x360", L"1920x1080"}) {
      for (const bool capped : {false, true}) runs.push_back({game.first, game.second, size, capped, {}, {}});
    }
  }
  auto arguments = [&](const Run& run) {
    return std::wstring(L"--size ") + run.size + L" --seconds " + std::to_wstring(seconds) +
           (run.capped ? L" --fps 60" : L"");
  };
  for (Run& run : runs) run.plain = RunGame(run.program, arguments(run));

  std::wstring hostPath = ProgramFolder() + L"zelt_hook_host.exe";
  std::wstring hostCommand = L"\"" + hostPath + L"\" " + std::to_wstring(GetCurrentProcessId());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION host{};
  if (!CreateProcessW(hostPath.c_str(), hostCommand.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &host)) {
    std::fprintf(stderr, "game_bench: the hook host did not start\n");
    return 2;
  }
  Sleep(1500);  // the host measures the method tables first
  int capturedRuns = 0;
  for (Run& run : runs) {
    const uint32_t before = reinterpret_cast<const GamePixelHeader*>(pixels - sizeof(GamePixelHeader))->FrameCounter;
    run.hooked = RunGame(run.program, arguments(run));
    if (reinterpret_cast<const GamePixelHeader*>(pixels - sizeof(GamePixelHeader))->FrameCounter != before) {
      ++capturedRuns;
    }
  }
  TerminateProcess(host.hProcess, 0);
  CloseHandle(host.hThread);
  CloseHandle(host.hProcess);

  std::printf("%-6s %-10s %-6s %12s %12s %12s %10s %10s\n", "api", "size", "fps", "plain ms",
              "hooked ms", "cost ms", "plain fps", "kept");
  for (const Run& run : runs) {
    std::printf("%-6s %-10ls %-6s %12.3f %12.3f %12.3f %10.1f %9.1f%%\n", run.api, run.size,
                run.capped ? "60" : "free", run.plain.busyMedianMs, run.hooked.busyMedianMs,
                run.hooked.busyMedianMs - run.plain.busyMedianMs, run.plain.fps,
                run.plain.fps > 0 ? 100.0 * run.hooked.fps / run.plain.fps : 0.0);
  }
  std::printf("runs whose frames reached the shared pixels: %d of %zu\n", capturedRuns,
              runs.size());
  return 0;
}
