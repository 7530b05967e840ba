// vcam_bench.exe: streams a video input device (the virtual camera) into the null renderer
// and prints delivery figures and the camera's FillBuffer and ComposeInto cost.
//
// Graph: camera -> frame tap (notes sample times, passes samples on) -> voidrend.ax. The
// camera's durations come from its opt-in timing ring, named through the environment
// variable VEXLO_VCAM_TIMING before the camera is created. The camera runs in this process,
// so its command worker answers the scene sent here (--scene) before the graph runs.

#include <windows.h>
#include <dshow.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_scene.h"
#include "canvas_costs.h"
#include "capture_device.h"
#include "command_line.h"
#include "emulation.h"
#include "fill_timing.h"
#include "frame_tap.h"
#include "output_formats.h"
#include "picture_conversion.h"
#include "voidrend.h"

using namespace vexlo::tools;

namespace {

int Fail(const std::wstring& what, HRESULT hr) {
  fwprintf(stderr, L"vcam_bench: %ls (%ls)\n", what.c_str(), HresultText(hr).c_str());
  return 1;
}

// The null renderer: registered, or else straight from voidrend.ax beside this program.
HRESULT CreateNullRenderer(IBaseFilter** filter) {
  HRESULT hr = CoCreateInstance(CLSID_Voidrend, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(filter));
  if (SUCCEEDED(hr)) return hr;
  HMODULE module = LoadLibraryW((ProgramFolder() + L"\\voidrend.ax").c_str());
  if (!module) return hr;
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  ComPtr<IClassFactory> factory;
  if (!get || FAILED(hr = get(CLSID_Voidrend, IID_IClassFactory,
                              reinterpret_cast<void**>(factory.GetAddressOf()))))
    return FAILED(hr) ? hr : E_NOINTERFACE;
  return factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter));
}

// Reads new FillBuffer durations from the camera's ring as they come.
class FillTimingReader {
 public:
  FillTimingReader() {
    const std::wstring name = L"vexlo_bench_fill_timing_" + std::to_wstring(GetCurrentProcessId());
    m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   sizeof(vcam::FillTimingRing), name.c_str());
    if (m_mapping)
      m_ring = static_cast<vcam::FillTimingRing*>(
          MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(vcam::FillTimingRing)));
    if (m_ring) SetEnvironmentVariableW(vcam::kFillTimingVariable, name.c_str());
    // A camera of an earlier scene of this run may have filled the ring already: only what
    // comes from now on belongs to this scene.
    if (Active()) m_read = m_ring->Count;
  }
  ~FillTimingReader() {
    if (m_ring) UnmapViewOfFile(m_ring);
    if (m_mapping) CloseHandle(m_mapping);
  }

  // The streaming thread's share of one core since its loop started; negative when unknown.
  double StreamingCpuPercent() const {
    if (!Active()) return -1;
    const vcam::ThreadCpuSample first = m_ring->FirstCpu;
    const vcam::ThreadCpuSample latest = m_ring->LatestCpu;
    return CpuSharePercent(latest.Cpu100ns - first.Cpu100ns, latest.Counter - first.Counter,
                           m_ring->Frequency);
  }

  // True once the camera has taken the ring into use.
  bool Active() const { return m_ring && m_ring->Magic == vcam::kFillTimingMagic; }
  int64_t Frequency() const { return Active() ? m_ring->Frequency : 0; }

  void Collect() {
    if (!Active()) return;
    const LONG64 count = m_ring->Count;
    const uint32_t capacity = m_ring->Capacity ? m_ring->Capacity : vcam::kFillTimingCapacity;
    if (count - m_read > capacity) {
      lost += static_cast<long>(count - m_read - capacity);
      m_read = count - capacity;
    }
    for (; m_read < count; ++m_read) {
      ticks.push_back(m_ring->Ticks[m_read % capacity]);
      composeTicks.push_back(m_ring->ComposeTicks[m_read % capacity]);
    }
  }

  std::vector<int64_t> ticks;
  std::vector<int64_t> composeTicks;
  long lost = 0;

 private:
  HANDLE m_mapping = nullptr;
  vcam::FillTimingRing* m_ring = nullptr;
  LONG64 m_read = 0;
};

vcam::PixelFormat BenchPixelFormat(const std::string& name) {
  for (vcam::PixelFormat format : {vcam::PixelFormat::Rgb24, vcam::PixelFormat::Rgb32,
                                   vcam::PixelFormat::Yuy2, vcam::PixelFormat::Nv12,
                                   vcam::PixelFormat::I420})
    if (name == vcam::NameOf(format)) return format;
  return vcam::PixelFormat::Rgb24;
}

// The type the camera is asked for: the size, rate and pixel format of the options.
CMediaType BenchVideoType(const BenchOptions& options, REFERENCE_TIME frameDuration) {
  vcam::OfferedFormat format;
  format.size = {options.width, options.height};
  format.format = BenchPixelFormat(options.format);
  format.frameDuration = frameDuration;
  CMediaType type;
  AM_MEDIA_TYPE made;
  if (SUCCEEDED(vcam::MakeVideoType(vcam::VideoInfoFor(format), made)))
    *static_cast<AM_MEDIA_TYPE*>(&type) = made;  // the type takes the format block over
  return type;
}

// What converting one composed picture into the options' pixel format costs, the camera's
// own converter on a picture of the size, in ms and in frame copies of RGB24.
std::string MeasureConversion(const BenchOptions& options, double frameCopyMs) {
  const vcam::PixelFormat format = BenchPixelFormat(options.format);
  if (format == vcam::PixelFormat::Rgb24)
    return "conversion                  none: RGB24 is the canvas's own format (one copy)\n";
  const uint32_t canvasBytes = vcam::ImageSizeFor(vcam::PixelFormat::Rgb24, options.width,
                                                  options.height);
  std::vector<BYTE> canvas(canvasBytes);
  for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = static_cast<BYTE>(i * 7 + i / 4096);
  std::vector<BYTE> target(vcam::ImageSizeFor(format, options.width, options.height));
  vcam::PictureConverter converter;
  const vcam::PictureRows rows = vcam::DibRows(canvas.data(), canvasBytes / options.height,
                                               options.height, false);
  LARGE_INTEGER frequency, before, after;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  // On a busy machine a conversion longer than a time slice is stretched by waits for a
  // core: the thread's own processor time over the timed runs says what it costs.
  const auto threadCpu100ns = [] {
    FILETIME created{}, ended{}, kernel{}, user{};
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto value = [](const FILETIME& t) {
      return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) |
                                  t.dwLowDateTime);
    };
    return value(kernel) + value(user);
  };
  int64_t cpuStart = 0;
  constexpr int kWarmRuns = 10, kRuns = 110;
  for (int run = 0; run < kRuns; ++run) {
    if (run == kWarmRuns) cpuStart = threadCpu100ns();
    QueryPerformanceCounter(&before);
    const bool done = converter.Convert(rows, options.width, options.height, format, false,
                                        target.data(), static_cast<uint32_t>(target.size()));
    QueryPerformanceCounter(&after);
    if (!done) return "conversion                  failed\n";
    if (run >= kWarmRuns)  // the first ones pay for the target's pages
      ms.push_back(static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 /
                   static_cast<double>(frequency.QuadPart));
  }
  const double cpuMs = static_cast<double>(threadCpu100ns() - cpuStart) / 10000.0 /
                       (kRuns - kWarmRuns);
  const Distribution cost = Describe(ms);
  char line[512];
  snprintf(line, sizeof line,
           "conversion to %-5s (ms)     median %.3f  p99 %.3f  = %.2f frame copies of RGB24\n"
           "conversion to %-5s CPU (ms) mean %.3f  = %.2f frame copies of RGB24\n",
           options.format.c_str(), cost.median, cost.p99,
           frameCopyMs > 0 ? cost.median / frameCopyMs : 0.0, options.format.c_str(), cpuMs,
           frameCopyMs > 0 ? cpuMs / frameCopyMs : 0.0);
  return line;
}

// This process's processor time (kernel + user, 100 ns units) and the counter now.
struct ProcessCpu {
  int64_t cpu100ns = -1;
  int64_t counter = 0;
};
ProcessCpu ReadProcessCpu() {
  ProcessCpu now;
  FILETIME created{}, ended{}, kernel{}, user{};
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  now.counter = counter.QuadPart;
  if (GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) {
    const auto value = [](const FILETIME& t) {
      return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) |
                                  t.dwLowDateTime);
    };
    now.cpu100ns = value(kernel) + value(user);
  }
  return now;
}

int Bench(const BenchOptions& options, BenchFigures* result) {
  HRESULT hr;
  if (options.registerModules) {
    for (const wchar_t* module : {L"zelt_vcs.ax", L"voidrend.ax"})
      if (FAILED(hr = RegisterModule(ProgramFolder() + L"\\" + module)))
        return Fail(std::wstring(L"cannot register ") + module, hr);
    if (KindsOf(options.scene).camera) {
      for (const wchar_t* module : {L"testcam.ax", L"viewgrab.ax"})
        if (FAILED(hr = RegisterModule(ProgramFolder() + L"\\" + module)))
          return Fail(std::wstring(L"cannot register ") + module, hr);
    }
  }
  FillTimingReader timing;  // before the camera exists: it reads the variable once
  ComPtr<IBaseFilter> source, renderer, tap;
  if (FAILED(hr = FindVideoInputDevice(options.device, source.GetAddressOf())))
    return Fail(L"no video input device \"" + options.device + L"\"", hr);
  BenchSceneSender scene;
  std::wstring problem;
  if (!scene.Send(options.scene, options.fullScreenLayers, &problem)) return Fail(L"scene not set up: " + problem, E_FAIL);
  if (FAILED(hr = CreateNullRenderer(renderer.GetAddressOf())))
    return Fail(L"cannot create the null renderer", hr);
  const REFERENCE_TIME frameDuration = FrameDurationForRate(options.framesPerSecond);
  CFrameTap* tapObject = CFrameTap::Create(
      static_cast<size_t>(options.durationMs * options.framesPerSecond / 1000 + 64));
  if (!tapObject) return Fail(L"out of memory", E_OUTOFMEMORY);
  tapObject->NonDelegatingQueryInterface(IID_IBaseFilter,
                                         reinterpret_cast<void**>(tap.GetAddressOf()));

  CaptureGraph graph;
  if (FAILED(hr = graph.Create())) return Fail(L"cannot create the graph", hr);
  graph.graph->AddFilter(source.Get(), L"Camera");
  graph.graph->AddFilter(tap.Get(), L"Frame tap");
  graph.graph->AddFilter(renderer.Get(), L"Null renderer");
  const CMediaType format = BenchVideoType(options, frameDuration);
  if (FAILED(hr = SetCaptureFormat(graph.builder.Get(), source.Get(), format)))
    return Fail(L"IAMStreamConfig::SetFormat refused the format", hr);
  ComPtr<IPin> cameraOut = FirstPin(source.Get(), PINDIR_OUTPUT);
  ComPtr<IPin> tapIn = FirstPin(tap.Get(), PINDIR_INPUT);
  ComPtr<IPin> tapOut = FirstPin(tap.Get(), PINDIR_OUTPUT);
  ComPtr<IPin> rendererIn = FirstPin(renderer.Get(), PINDIR_INPUT);
  if (!cameraOut || !rendererIn) return Fail(L"pins missing", E_UNEXPECTED);
  if (FAILED(hr = graph.graph->ConnectDirect(cameraOut.Get(), tapIn.Get(), nullptr)) ||
      FAILED(hr = graph.graph->ConnectDirect(tapOut.Get(), rendererIn.Get(), nullptr)))
    return Fail(L"cannot connect camera -> tap -> null renderer", hr);

  const ProcessCpu runStart = ReadProcessCpu();
  if (FAILED(hr = graph.control->Run())) {
    graph.control->Stop();
    return Fail(L"the graph did not run", hr);
  }
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(options.durationMs);
  while (GetTickCount64() < end) {
    Sleep(200);
    timing.Collect();
  }
  const ProcessCpu runEnd = ReadProcessCpu();
  graph.control->Stop();
  timing.Collect();

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  BenchFigures figures = ComputeBenchFigures(tapObject->Records(), frameDuration,
                                             frequency.QuadPart, timing.ticks, timing.Frequency());
  figures.composeMs = DescribeTicks(timing.composeTicks, timing.Frequency());
  figures.fillLost = timing.lost;
  figures.processCpuPercent =
      runStart.cpu100ns < 0 || runEnd.cpu100ns < 0
          ? -1
          : CpuSharePercent(runEnd.cpu100ns - runStart.cpu100ns, runEnd.counter - runStart.counter,
                            frequency.QuadPart);
  figures.streamingCpuPercent = timing.StreamingCpuPercent();
  figures.frameCopyMs = MeasureFrameCopy(options.width, options.height, 50);
  const std::string note =
      timing.Active() ? std::string()
                      : "unavailable: the camera did not take the VEXLO_VCAM_TIMING ring";
  fputs(FormatBenchReport(options, figures, note).c_str(), stdout);
  fflush(stdout);
  *result = figures;
  return figures.frames > 0 ? 0 : 1;
}

}  // namespace

int wmain() {
  BenchOptions options;
  std::wstring error;
  if (!ParseBenchOptions(ProgramArguments(), &options, &error)) {
    fwprintf(stderr,
             L"vcam_bench: %ls\nvcam_bench [--device NAME] [--size WxH] [--fps N] [--seconds S] "
             L"[--register on|off]\n"
             L"          [--format rgb24|rgb32|yuy2|nv12|i420]\n"
             L"          [--scene empty|standard|screen|image|marquee|text|camera|all]\n"
             L"          [--layers placed|full]\n"
             L"Prints, per scene: delivered frames per second and skipped frames; FillBuffer\n"
             L"and ComposeInto per frame in ms and in frame copies (a memcpy of one frame,\n"
             L"timed in the same run); the share of one core used by the whole process and\n"
             L"by the camera's streaming thread; then the cost of each step of a frame.\n",
             error.c_str());
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (vexlo::test::RunsEmulated()) {
    fputs("vcam_bench: EMULATED run (qemu's i386 emulation): these figures say nothing of the\n"
          "product's speed and are never compared with a native run's.\n\n",
          stdout);
  }
  int code = 0;
  if (!options.everyScene) {
    BenchFigures figures;
    code = Bench(options, &figures);
  } else {
    // Every kind alone, then the standard scene, in one process: one summary to compare.
    std::string summary = FormatSummaryHeading();
    for (const BenchScene scene : kEveryScene) {
      BenchOptions one = options;
      one.scene = scene;
      BenchFigures figures;
      code |= Bench(one, &figures);
      fputs("\n", stdout);
      summary += FormatSummaryLine(scene, figures);
    }
    fputs(summary.c_str(), stdout);
  }
  // What each step of a frame costs on its own, after one scene as after all of them.
  const Distribution copy = MeasureFrameCopy(options.width, options.height, 50);
  fputs(MeasureCanvasCosts(options.width, options.height, copy.median).c_str(), stdout);
  fputs(MeasureConversion(options, copy.median).c_str(), stdout);
  CoUninitialize();
  return code;
}
