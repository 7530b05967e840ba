// vcam_startup_bench.exe: starts the virtual camera in a process of its own (vcam_host.exe
// beside this program), kills it with TerminateProcess (as kill -9 would) during a burst of
// scene commands, starts the next one at once, and prints for each start how long the new
// camera took to run its graph and to deliver its first frame, and the camera's own
// start-up steps.
//
//   vcam_startup_bench [--rounds N]
//
// The probes' figure is that of the first start (the kills come before later ones end).
//
// The first frame is seen in the preview block: its header is cleared before each start and
// the camera writes it with every frame.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "command_channel.h"
#include "named_objects.h"
#include "startup_times.h"

namespace {

double NowMs() {
  static const double msPerTick = [] {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return 1000.0 / static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * msPerTick;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

struct Figures {
  double graphRunsMs = -1;  // from CreateProcess to the host's ready event
  double firstFrameMs = -1;  // from CreateProcess to the first frame in the preview block
  vcam::StartupTimes steps{};
};

class Host {
 public:
  explicit Host(int round) {
    const std::wstring tag = std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(round);
    m_readyName = L"vexlo_startup_bench_ready_" + tag;
    m_stopName = L"vexlo_startup_bench_stop_" + tag;
    m_timesName = L"vexlo_startup_bench_times_" + tag;
    m_ready = CreateEventW(nullptr, TRUE, FALSE, m_readyName.c_str());
    m_stop = CreateEventW(nullptr, TRUE, FALSE, m_stopName.c_str());
    m_timesMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(vcam::StartupTimes), m_timesName.c_str());
    if (m_timesMapping)
      m_times = static_cast<vcam::StartupTimes*>(
          MapViewOfFile(m_timesMapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(vcam::StartupTimes)));
  }
  ~Host() {
    if (m_process.hProcess) {
      SetEvent(m_stop);
      if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(m_process.hProcess, 1);
      CloseHandle(m_process.hProcess);
      CloseHandle(m_process.hThread);
    }
    if (m_times) UnmapViewOfFile(m_times);
    for (HANDLE handle : {m_ready, m_stop, m_timesMapping})
      if (handle) CloseHandle(handle);
  }

  // Starts the host and measures until its first frame (at most 20 s).
  bool Start(PreviewMemory* preview, Figures& figures) {
    if (preview) std::memset(&preview->Header, 0, sizeof preview->Header);
    SetEnvironmentVariableW(vcam::kStartupTimingVariable, m_timesName.c_str());
    std::wstring command = L"\"" + ProgramFolder() + L"\\vcam_host.exe\" --ready-event " +
                           m_readyName + L" --stop-event " + m_stopName + L" --timeout-ms 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    const double start = NowMs();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &m_process))
      return false;
    SetEnvironmentVariableW(vcam::kStartupTimingVariable, nullptr);
    const double end = start + 20000;
    while (NowMs() < end && (figures.graphRunsMs < 0 || figures.firstFrameMs < 0)) {
      if (figures.graphRunsMs < 0 && WaitForSingleObject(m_ready, 0) == WAIT_OBJECT_0)
        figures.graphRunsMs = NowMs() - start;
      if (figures.firstFrameMs < 0 && preview && preview->Header.biWidth != 0)
        figures.firstFrameMs = NowMs() - start;
      Sleep(1);
    }
    if (m_times && m_times->Magic == vcam::kStartupTimingMagic) figures.steps = *m_times;
    return figures.graphRunsMs >= 0;
  }

  // The probes run once the first frame is out: waits up to 10 s for their figure.
  void WaitForProbes(Figures& figures) {
    for (int i = 0; i < 1000 && m_times && m_times->ProbeThreadMs == 0; ++i) Sleep(10);
    if (m_times) figures.steps.ProbeThreadMs = m_times->ProbeThreadMs;
  }

  void Kill() {
    TerminateProcess(m_process.hProcess, 9);
    WaitForSingleObject(m_process.hProcess, 10000);
  }

 private:
  std::wstring m_readyName, m_stopName, m_timesName;
  HANDLE m_ready = nullptr, m_stop = nullptr, m_timesMapping = nullptr;
  vcam::StartupTimes* m_times = nullptr;
  PROCESS_INFORMATION m_process{};
};

void Print(const wchar_t* what, const Figures& figures) {
  std::wprintf(L"%-22ls graph runs %6.1f ms, first frame %6.1f ms; process to module %6.1f, "
               L"module to start-up %5.1f, start-up %6.1f ms (probes' thread %6.1f):",
               what, figures.graphRunsMs, figures.firstFrameMs, figures.steps.ProcessToModuleMs,
               figures.steps.ModuleToStartMs, figures.steps.TotalMs, figures.steps.ProbeThreadMs);
  for (uint32_t i = 0; i < figures.steps.Steps && i < static_cast<uint32_t>(vcam::StartupStep::Count); ++i)
    std::wprintf(L" %hs %.1f", vcam::kStartupStepNames[i], figures.steps.Ms[i]);
  std::wprintf(L"\n");
}

// Moves and selections, as a studio dragging a layer sends them, until STOP.
void Burst(std::atomic<bool>& stop) {
  vexlo::CommandSender sender(1000);
  int i = 0;
  while (!stop.load()) {
    sender.Send(LayerCommand::SelectLayer, LayerCommandArgs{2, i % 3, 0});
    sender.Send(LayerCommand::MoveLayer, LayerCommandArgs{0, 1, 0});
    ++i;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int rounds = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::wcscmp(argv[i], L"--rounds") == 0) rounds = _wtoi(argv[i + 1]);
  if (rounds < 1) rounds = 1;
  vexlo::SharedMapping previewMapping = vexlo::SharedMapping::OpenElseCreate(
      vexlo::names::kPreviewMemory, vexlo::kPreviewMemorySize);
  auto* preview = previewMapping.As<PreviewMemory>();

  // The first camera start of this run: the system's modules are not in the cache yet.
  Figures cold;
  {
    Host first(0);
    if (!first.Start(preview, cold)) {
      std::fwprintf(stderr, L"vcam_startup_bench: vcam_host did not start\n");
      return 1;
    }
    first.WaitForProbes(cold);
    Print(L"first start", cold);
  }
  double worstFrame = 0, sumFrame = 0;
  for (int round = 1; round <= rounds; ++round) {
    Figures before, after;
    Host dying(2 * round);
    if (!dying.Start(preview, before)) return 1;
    std::atomic<bool> stop{false};
    std::thread burst([&] { Burst(stop); });
    Sleep(300);
    dying.Kill();
    Host next(2 * round + 1);
    const bool started = next.Start(preview, after);
    stop = true;
    burst.join();
    if (!started) {
      std::fwprintf(stderr, L"vcam_startup_bench: the next camera did not start\n");
      return 1;
    }
    const std::wstring what = L"after kill, round " + std::to_wstring(round);
    Print(what.c_str(), after);
    worstFrame = std::max(worstFrame, after.firstFrameMs);
    sumFrame += after.firstFrameMs;
  }
  std::wprintf(L"first frame after a kill: mean %.1f ms, worst %.1f ms over %d rounds\n",
               sumFrame / rounds, worstFrame, rounds);
  return 0;
}
