// vcam_host.exe: the virtual camera streaming in a process of its own.
//
// Tests and benchmarks that play the studio (sending scene commands with CommandSender,
// reading "zelt_vcs_shared_preview_memeory") run the camera here, in another process, as the
// studio's keep-alive graph or the encoder would: virtual camera -> null renderer, connected
// by the capture graph builder after IAMStreamConfig::SetFormat has chosen the size.
// The host registers nothing.
//
// Streaming mode:
//   vcam_host [--width N] [--height N] [--fps N] [--stop-event NAME] [--ready-event NAME]
//             [--timeout-ms N] [--scene-dump NAME] [--com]
//
//   --width N, --height N  output size (default 1920 x 1080), 24-bit RGB
//   --fps N                frames per second (default 25): AvgTimePerFrame = 10,000,000 / N
//   --stop-event NAME      manual-reset event, created or opened by the host (so either side
//                          may come first); once it is set the host stops the graph and
//                          exits with 0
//   --ready-event NAME     manual-reset event, created or opened; set once the graph runs
//                          (the camera's composer has started: its command receiver is
//                          registered and the start-up profile is loaded)
//   --timeout-ms N         longest run in milliseconds (default 120000; 0: no limit); when
//                          it passes without a stop the host stops the graph, exits with 7
//   --scene-dump NAME      answers scene requests through the mapping NAME and the events
//                          NAME_request / NAME_done (tools/vcam_host/vcam_host_protocol.h)
//   --com                  creates both filters with CoCreateInstance, by CLSID, so they
//                          must be registered (DllRegisterServer); without it (the default)
//                          the host loads zelt_vcs.ax and voidrend.ax from its own folder and
//                          creates the filters through their modules' class factories
//
//   Exit codes (vcam_host_protocol.h): 0 stopped by the stop event; 2 bad arguments;
//   3 a filter or the graph could not be created; 4 the format or the connection was
//   refused; 5 the graph did not run; 7 the time-out passed.
//
// Load-only mode, for the host-detection test (the test copies this program under the
// names of the studio, the encoder and others):
//   vcam_host MODULE LOADED_EVENT RELEASE_EVENT
//   Loads MODULE by full path, uses it as a capture program does (asks it for the camera's
//   class factory, which publishes the host), sets LOADED_EVENT, waits up to 30 s for
//   RELEASE_EVENT, unloads the module. Exit code: 10 + the module's EncoderWithStudio flag; 1 when the module could
//   not be loaded, 2 when the events could not be opened or the wait failed, 3 when the
//   module lacks the flag's export.

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "filter_ids.h"
#include "vcam_host_protocol.h"

namespace {

using namespace vcamhost;

constexpr CLSID kVcamClsid = vexlo::kVirtualCamClsid;
constexpr CLSID kVoidrendClsid = vexlo::kNullRendererClsid;

template <class T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// --- Load-only mode ------------------------------------------------------------------------

int LoadOnly(const wchar_t* modulePath, const wchar_t* loadedName, const wchar_t* releaseName) {
  HANDLE loaded = OpenEventW(EVENT_MODIFY_STATE, FALSE, loadedName);
  HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, releaseName);
  if (!loaded || !release) return 2;
  // The module's own folder supplies zelt.dll.
  HMODULE module = LoadLibraryExW(modulePath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return 1;
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  if (getClassObject &&
      SUCCEEDED(getClassObject(kVcamClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
    Release(factory);
  using Flag = LONG(WINAPI*)();
  auto encoderWithStudio = reinterpret_cast<Flag>(
      reinterpret_cast<void*>(GetProcAddress(module, "VcsTestEncoderWithStudio")));
  const LONG flag = encoderWithStudio ? encoderWithStudio() : -1;
  SetEvent(loaded);
  const DWORD waited = WaitForSingleObject(release, 30000);
  FreeLibrary(module);
  if (waited != WAIT_OBJECT_0) return 2;
  return flag < 0 ? 3 : 10 + flag;
}

// --- Streaming mode ------------------------------------------------------------------------

struct Options {
  LONG width = 1920;
  LONG height = 1080;
  LONG fps = 25;
  std::wstring stopEvent;
  std::wstring readyEvent;
  DWORD timeoutMs = 120000;
  std::wstring sceneDump;
  bool com = false;
};

bool ParseNumber(const wchar_t* text, LONG minimum, LONG maximum, LONG& value) {
  if (!text || !*text) return false;
  wchar_t* end = nullptr;
  const long parsed = std::wcstol(text, &end, 10);
  if (*end || parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (name == L"--com") {
      options.com = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const wchar_t* value = argv[++i];
    LONG number = 0;
    if (name == L"--width") {
      if (!ParseNumber(value, 1, 4096, options.width)) return false;
    } else if (name == L"--height") {
      if (!ParseNumber(value, 1, 4096, options.height)) return false;
    } else if (name == L"--fps") {
      if (!ParseNumber(value, 1, 1000, options.fps)) return false;
    } else if (name == L"--timeout-ms") {
      if (!ParseNumber(value, 0, 0x7fffffff, number)) return false;
      options.timeoutMs = static_cast<DWORD>(number);
    } else if (name == L"--stop-event") {
      options.stopEvent = value;
    } else if (name == L"--ready-event") {
      options.readyEvent = value;
    } else if (name == L"--scene-dump") {
      options.sceneDump = value;
    } else {
      return false;
    }
  }
  return true;
}

std::wstring ProgramDirectory() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path, n < MAX_PATH ? n : 0);
  const size_t slash = text.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : text.substr(0, slash);
}

// A filter from the class factory of a module in the host's folder; the module stays loaded.
IBaseFilter* CreateFromModule(const wchar_t* file, REFCLSID clsid, HMODULE* loaded) {
  const std::wstring path = ProgramDirectory() + L"\\" + file;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (loaded) *loaded = module;
  if (!module) return nullptr;
  using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  if (!get) return nullptr;
  IClassFactory* factory = nullptr;
  if (FAILED(get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) || !factory)
    return nullptr;
  IBaseFilter* filter = nullptr;
  factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
  factory->Release();
  return filter;
}

IBaseFilter* CreateRegistered(REFCLSID clsid) {
  IBaseFilter* filter = nullptr;
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                   reinterpret_cast<void**>(&filter));
  return filter;
}

HRESULT SetOutputFormat(IAMStreamConfig* config, const Options& options) {
  VIDEOINFOHEADER info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = options.width;
  info.bmiHeader.biHeight = options.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(((options.width * 3 + 3) & ~3) * options.height);
  info.AvgTimePerFrame = 10000000 / options.fps;
  AM_MEDIA_TYPE type{};
  type.majortype = MEDIATYPE_Video;
  type.subtype = MEDIASUBTYPE_RGB24;
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = info.bmiHeader.biSizeImage;
  type.formattype = FORMAT_VideoInfo;
  type.cbFormat = sizeof info;
  type.pbFormat = reinterpret_cast<BYTE*>(&info);
  return config->SetFormat(&type);
}

// Answers scene requests with the module's test export.
class SceneDumper {
 public:
  SceneDumper(const std::wstring& name, HMODULE vcam) {
    if (name.empty()) return;
    m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   sizeof(SceneDump), name.c_str());
    if (m_mapping)
      m_dump = static_cast<SceneDump*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    m_request = CreateEventW(nullptr, FALSE, FALSE, SceneDumpRequestName(name).c_str());
    m_done = CreateEventW(nullptr, FALSE, FALSE, SceneDumpDoneName(name).c_str());
    if (vcam) {
      m_snapshot = reinterpret_cast<Snapshot>(
          reinterpret_cast<void*>(GetProcAddress(vcam, "VcsTestSceneSnapshot")));
    }
  }
  ~SceneDumper() {
    if (m_dump) UnmapViewOfFile(m_dump);
    for (HANDLE h : {m_mapping, m_request, m_done}) {
      if (h) CloseHandle(h);
    }
  }
  SceneDumper(const SceneDumper&) = delete;
  SceneDumper& operator=(const SceneDumper&) = delete;

  // Null when no dump was asked for.
  HANDLE RequestEvent() const { return m_dump && m_done ? m_request : nullptr; }

  void Answer() {
    int32_t buffer[1 + 4 * kMaxDumpedLayers] = {};
    SceneDump answer{};
    if (!m_snapshot) {
      answer.Result = -4;
    } else {
      answer.Result =
          m_snapshot(buffer, static_cast<LONG>(sizeof buffer / sizeof buffer[0]), kSceneDumpLockMs);
      answer.SelectionShown = buffer[0];
      std::memcpy(answer.Rows, buffer + 1, sizeof answer.Rows);
    }
    std::memcpy(m_dump, &answer, sizeof answer);
    SetEvent(m_done);
  }

 private:
  using Snapshot = LONG(WINAPI*)(int32_t*, LONG, DWORD);
  HANDLE m_mapping = nullptr;
  SceneDump* m_dump = nullptr;
  HANDLE m_request = nullptr;
  HANDLE m_done = nullptr;
  Snapshot m_snapshot = nullptr;
};

struct Graph {
  IGraphBuilder* graph = nullptr;
  ICaptureGraphBuilder2* builder = nullptr;
  IMediaControl* control = nullptr;
  IBaseFilter* camera = nullptr;
  IBaseFilter* renderer = nullptr;
  IAMStreamConfig* config = nullptr;

  ~Graph() {
    if (control) control->Stop();
    Release(config);
    Release(control);
    Release(builder);
    Release(renderer);
    Release(camera);
    Release(graph);
  }
};

int Stream(const Options& options) {
  HANDLE stop = options.stopEvent.empty()
                    ? nullptr
                    : CreateEventW(nullptr, TRUE, FALSE, options.stopEvent.c_str());
  HANDLE ready = options.readyEvent.empty()
                     ? nullptr
                     : CreateEventW(nullptr, TRUE, FALSE, options.readyEvent.c_str());
  if ((!options.stopEvent.empty() && !stop) || (!options.readyEvent.empty() && !ready))
    return kExitBadArguments;

  int result = kExitStopped;
  HMODULE vcamModule = nullptr;
  {
    Graph g;
    if (options.com) {
      g.camera = CreateRegistered(kVcamClsid);
      g.renderer = CreateRegistered(kVoidrendClsid);
      vcamModule = GetModuleHandleW(L"zelt_vcs.ax");
    } else {
      g.camera = CreateFromModule(L"zelt_vcs.ax", kVcamClsid, &vcamModule);
      g.renderer = CreateFromModule(L"voidrend.ax", kVoidrendClsid, nullptr);
    }
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(&g.graph));
    CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                     IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&g.builder));
    if (!g.camera || !g.renderer || !g.graph || !g.builder) return kExitNoFilter;
    if (FAILED(g.graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g.control))))
      return kExitNoFilter;
    g.builder->SetFiltergraph(g.graph);
    if (FAILED(g.graph->AddFilter(g.camera, vexlo::kVirtualCamName)) ||
        FAILED(g.graph->AddFilter(g.renderer, L"Voidrend")))
      return kExitNoGraph;
    if (FAILED(g.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g.camera,
                                        IID_IAMStreamConfig,
                                        reinterpret_cast<void**>(&g.config))) ||
        FAILED(SetOutputFormat(g.config, options)))
      return kExitNoGraph;
    if (FAILED(g.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g.camera, nullptr,
                                       g.renderer)))
      return kExitNoGraph;
    if (FAILED(g.control->Run())) return kExitNotRunning;

    SceneDumper dumper(options.sceneDump, vcamModule);
    if (ready) SetEvent(ready);

    const ULONGLONG deadline = GetTickCount64() + options.timeoutMs;
    HANDLE waits[2];
    DWORD count = 0;
    if (stop) waits[count++] = stop;
    const DWORD dumpIndex = count;
    if (HANDLE request = dumper.RequestEvent()) waits[count++] = request;
    for (;;) {
      DWORD waitMs = INFINITE;
      if (options.timeoutMs != 0) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
          result = kExitTimedOut;
          break;
        }
        waitMs = static_cast<DWORD>(deadline - now);
      }
      const DWORD waited = count ? WaitForMultipleObjects(count, waits, FALSE, waitMs)
                                 : (Sleep(waitMs), WAIT_TIMEOUT);
      if (waited == WAIT_TIMEOUT) continue;
      if (waited == WAIT_OBJECT_0 + dumpIndex && dumpIndex < count) {
        dumper.Answer();
        continue;
      }
      if (stop && waited == WAIT_OBJECT_0) break;  // stopped
      Sleep(10);                                   // a failed wait: do not spin
    }
  }  // the graph stops and goes
  if (stop) CloseHandle(stop);
  if (ready) CloseHandle(ready);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcsncmp(argv[1], L"--", 2) != 0) return LoadOnly(argv[1], argv[2], argv[3]);
  Options options;
  if (!ParseOptions(argc, argv, options)) return kExitBadArguments;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const int result = Stream(options);
  CoUninitialize();
  return result;
}
