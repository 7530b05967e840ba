#include "composer.h"

#include <objidl.h>  // PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "command_worker.h"
#include "gdiplus_session.h"
#include "camera_holders.h"
#include "host_detection.h"
#include "overlay_text.h"
#include "picture_conversion.h"
#include "pointer_reader.h"
#include "pointer_stamp.h"
#include "profile_paths.h"
#include "scene_layer.h"
#include "startup_times.h"
#include "vcs_rules.h"
#include "zelt.h"
#include "module_of.h"

namespace vcam {

namespace {

// Module load makes nothing here: the composer's members are plain data until Start.
Composer g_composer;

int64_t CounterNow() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// When the module was loaded, for the start-up's figures: as a counter, and in
// milliseconds after the process's creation.
const int64_t g_moduleLoaded = CounterNow();
const double g_processToModuleMs = [] {
  FILETIME created{}, exited{}, kernel{}, user{}, now{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1.0;
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}();

// Times the start-up's steps for StartupTimes (startup_times.h).
class StepClock {
 public:
  StepClock() : m_begin(CounterNow()), m_last(m_begin) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    m_msPerTick = frequency.QuadPart ? 1000.0 / static_cast<double>(frequency.QuadPart) : 0;
    m_times.Magic = kStartupTimingMagic;
    m_times.Steps = static_cast<uint32_t>(StartupStep::Count);
    m_times.ModuleToStartMs = static_cast<double>(m_begin - g_moduleLoaded) * m_msPerTick;
    m_times.ProcessToModuleMs = g_processToModuleMs;
  }
  // A part of STEP ended now.
  void Done(StartupStep step) {
    const int64_t now = CounterNow();
    m_times.Ms[static_cast<size_t>(step)] += static_cast<double>(now - m_last) * m_msPerTick;
    m_last = now;
  }
  // The figures so far (TotalMs up to the last step).
  StartupTimes Times() {
    m_times.TotalMs = static_cast<double>(m_last - m_begin) * m_msPerTick;
    return m_times;
  }

 private:
  int64_t m_begin;
  int64_t m_last;
  double m_msPerTick = 0;
  StartupTimes m_times{};
};

// The streaming loop paces frames with whole-millisecond waits: the system timer runs at
// its finest period from the start-up on.
class TimerResolution {
 public:
  TimerResolution() {
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) == MMSYSERR_NOERROR &&
        timeBeginPeriod(caps.wPeriodMin) == TIMERR_NOERROR)
      m_period = caps.wPeriodMin;
  }
  ~TimerResolution() {
    if (m_period) timeEndPeriod(m_period);
  }
  TimerResolution(const TimerResolution&) = delete;
  TimerResolution& operator=(const TimerResolution&) = delete;

 private:
  UINT m_period = 0;
};

// The kinds' own constructors (vcam/capture, vcam/overlay).
LayerMakers RealLayerMakers(TextStripRenderer* stripRenderer) {
  LayerMakers makers;
  makers.screen = [](const ScreenLayerInfo& record) { return MakeScreenLayer(record); };
  makers.image = [](const ImageLayerInfo& record) { return MakeImageLayer(record); };
  makers.text = [stripRenderer](const TextLayerInfo& record) {
    return MakeTextLayer(record, stripRenderer);
  };
  makers.camera = [] { return MakeCameraLayer(); };
  return makers;
}

// A system module by its name: from the system folder where the loader can be told so.
vexlo::win::UniqueModule LoadSystemModule(const wchar_t* name) {
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Systems without the safe search flags refuse it as an invalid parameter.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadLibraryW(name);
  return vexlo::win::UniqueModule(module);
}

HMODULE ThisModule() { return vexlo::win::ModuleOf(&g_composer); }

// Where the picture goes: the sample (none when it gets a converted picture instead), and the
// first previewBytes of it into the preview (none when preview is null).
struct CopyTargets {
  BYTE* sample;
  BYTE* preview;
  uint32_t previewBytes;
};

// Bytes [from, to) of the picture, which are known to be 0: written as such without reading.
void ZeroOut(const CopyTargets& targets, uint32_t from, uint32_t to) {
  if (from >= to) return;
  if (targets.sample) std::memset(targets.sample + from, 0, to - from);
  if (targets.preview && from < targets.previewBytes)
    std::memset(targets.preview + from, 0, std::min(to, targets.previewBytes) - from);
}

// Bytes [from, to) of the picture copied out and cleared for the next frame in one pass,
// piece by piece: each piece is read from memory once, copied twice and cleared while it is
// in the cache, where a clear at the start of the next frame would be another pass.
void CopyOutAndClear(BYTE* picture, const CopyTargets& targets, uint32_t from, uint32_t to) {
  constexpr uint32_t kPiece = 64 * 1024;
  for (uint32_t at = from; at < to; at += kPiece) {
    const uint32_t length = std::min(kPiece, to - at);
    if (targets.sample) std::memcpy(targets.sample + at, picture + at, length);
    if (targets.preview && at < targets.previewBytes)
      std::memcpy(targets.preview + at, picture + at, std::min(length, targets.previewBytes - at));
    std::memset(picture + at, 0, length);
  }
}

void MarkDirty(Canvas& canvas, uint32_t from, uint32_t to) {
  if (from >= to) return;
  ByteRange& dirty = canvas.dirty;
  if (dirty.from >= dirty.to) {
    dirty = {from, to};
    return;
  }
  dirty = {std::min(dirty.from, from), std::max(dirty.to, to)};
}

// Rows TOP to BOTTOM (exclusive, counted from the top of the picture, clipped to it).
void MarkDirtyRows(Canvas& canvas, LONG top, LONG bottom) {
  top = std::max<LONG>(top, 0);
  bottom = std::min<LONG>(bottom, canvas.height);
  if (top >= bottom || canvas.height <= 0) return;
  const uint32_t stride = canvas.imageSize / static_cast<uint32_t>(canvas.height);
  // Bottom-up rows (a positive height) lie in memory from the picture's last row on.
  const bool topDown = canvas.header.biHeight < 0;
  const uint32_t firstRow = topDown ? static_cast<uint32_t>(top)
                                    : static_cast<uint32_t>(canvas.height - bottom);
  const uint32_t rows = static_cast<uint32_t>(bottom - top);
  MarkDirty(canvas, firstRow * stride, (firstRow + rows) * stride);
}

}  // namespace

// What the start-up makes, in the order it is made (and the reverse of its destruction).
struct Composer::Parts {
  TimerResolution timerResolution;
  // The process's own locks: no other process takes them (see drawing_lock.h).
  vexlo::win::NamedMutex sceneLock = vexlo::win::NamedMutex::Create(nullptr);  // with the worker
  vexlo::win::NamedMutex captureLock = vexlo::win::NamedMutex::Create(nullptr);
  vexlo::win::NamedMutex canvasLock = vexlo::win::NamedMutex::Create(nullptr);
  vexlo::win::UniquePen selectionPen{CreatePen(PS_SOLID, 5, RGB(255, 0, 0))};  // 0x0000FF
  // Renders the text layers' strips off the frames' path; before the scene, whose layers
  // use it.
  TextStripRenderer stripRenderer;
  // Makes pictures off the command worker's path; before the scene, which waits for it.
  LayerPreparer preparer;
  Scene scene;
  PictureConverter converter;  // used under m_frameLock
  DrawList drawList;  // the layers of the frame being drawn; used under m_frameLock
  Canvas canvas;
  int32_t screenWidth = 0;   // SW
  int32_t screenHeight = 0;  // SH
  SIZE pointerSize{};        // SM_CXCURSOR x SM_CYCURSOR, read with the canvas
  PointerReader pointer;      // the pointer's cursor and position, read off the frame's path
  PointerStamp pointerStamp;  // used under m_frameLock
  // Started at step 5; never shut down, as Parts outlives every frame of the process.
  std::optional<CGdiplusSession> gdiplus;
  vexlo::SharedMapping gameFrameInfo;      // GameFrameInfo
  const uint8_t* gamePixels = nullptr;     // from CreateSharedPixel; read under m_frameLock
  vexlo::SharedMapping camera;             // CameraLayerInfo
  vexlo::SharedMapping preview;            // PreviewMemory
  vexlo::SharedMapping holders;            // the camera holder table, read before a part write
  // What this process's last frame left in the preview block (under m_frameLock).
  struct PreviewWritten {
    bool valid = false;  // the last frame wrote its picture there
    uint32_t bytes = 0;
    ByteRange drawn;     // outside it that picture was black
    uint32_t framesSinceWholeWrite = 0;

    // A picture of the canvas of BYTES, drawn in DRAWN, is in the preview: written whole, or
    // (PART) only where it or the previous one drew.
    void Remember(uint32_t pictureBytes, ByteRange pictureDrawn, bool part) {
      valid = true;
      bytes = pictureBytes;
      drawn = pictureDrawn;
      framesSinceWholeWrite = part ? framesSinceWholeWrite + 1 : 0;
    }
    // The preview holds something else (or nothing known).
    void Forget() { valid = false; }
  } previewWritten;
  vexlo::win::UniqueHandle modifyLayerEvent;    // "zelt_vcs_shared_event_modifylayer"
  vexlo::win::UniqueHandle setIdEvent;          // "zelt_vcs_shared_event_setid"
  vexlo::win::UniqueHandle streamMonitorEvent;  // "zelt_vcs_shared_streammonitorevent"
  // The start-up's figures, completed by the probe thread (startup_times.h).
  std::mutex startupTimesLock;
  StartupTimes startupTimes{};
  vexlo::win::UniqueHandle probeThread;  // set under m_frameLock once the probes start
  CommandWorker worker;  // declared last: stopped first
};

Canvas::Canvas() = default;
Canvas::~Canvas() { graphics.reset(); }

Composer& Composer::Instance() { return g_composer; }

Composer::Composer() = default;

Composer::~Composer() {
  // Once started, the module is pinned and this runs only as the process ends, with the
  // pictures' objects still in use by GDI+ and the worker's thread gone without a word:
  // the process end frees them.
  if (m_initialized) (void)m_parts.release();
}

PreviewMemory* Composer::Preview() const {
  return m_parts ? m_parts->preview.As<PreviewMemory>() : nullptr;
}

void Composer::Start() {
  const std::lock_guard<std::mutex> lock(m_startLock);
  if (m_initialized) {
    // Only the game pixel memory is tried again: the worker runs and the scene is loaded.
    if (!m_started && m_parts) m_started = CreateGamePixels(*m_parts);
    return;
  }
  // Nothing may leave the pin's constructor: without memory for its parts the composer
  // stays unstarted and the next filter tries again.
  std::unique_ptr<Parts> made(new (std::nothrow) Parts());
  if (!made) return;
  Parts& parts = *made;
  StepClock clock;
  // The worker thread and pictures made from here on must not outlive the code.
  vexlo::win::ModuleOf(&g_composer, vexlo::win::ModuleHold::PinForever);
  // The camera-holder entry that the module's first use could not make without waiting.
  CompleteHolderRegistration();
  clock.Done(StartupStep::Holders);

  // 1. Screen size.
  parts.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  parts.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  clock.Done(StartupStep::Screen);
  // 2. The Direct3D probes for the capture library, on a thread of their own once the first
  //    frame has gone out: loading and initialising Direct3D took the longest share of a
  //    camera's start and held up the threads that load modules meanwhile (the figures:
  //    tools/vcam_startup_bench), and only a game capture, started later, reads the offsets
  //    they publish.
  m_probesPending = true;
  clock.Done(StartupStep::Probes);
  // 3. The game frame's description and pixels; the result is the composer-started flag.
  {
    const std::lock_guard<std::mutex> frame(m_frameLock);
    m_parts = std::move(made);
  }
  m_started = CreateGamePixels(parts);
  clock.Done(StartupStep::GamePixels);
  // 4. The capture region a game capture falls back to: the whole screen, unless set.
  SetCaptureRegionFallback(sg_Shared, parts.screenWidth, parts.screenHeight);
  // 5. GDI+, version 1 with its background thread; no camera pixel view yet.
  parts.gdiplus.emplace();
  clock.Done(StartupStep::GdiPlus);
  // 6. The camera block.
  parts.camera = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kCameraInfo,
                                                      vexlo::kCameraInfoSize);
  // 7. The events (the command channel holds "zelt_vcs_shared_event_modifylayer" and
  //    "zelt_vcs_shared_event_setid"; opened here too so that they exist from now on),
  //    SceneLock, and what the scene takes for its commands.
  parts.modifyLayerEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kModifyLayerEvent));
  parts.setIdEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kSetIdEvent));
  parts.streamMonitorEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kStreamMonitorEvent));
  SceneServices services;
  services.makers = RealLayerMakers(&parts.stripRenderer);
  services.captureLock = parts.captureLock.Ref();
  services.canvasLock = parts.canvasLock.Ref();
  services.fmeLoad = vexlo::win::OptionalMutexRef(ProfileLoadMutex());  // the process's one
  services.cameraBlock = parts.camera.As<CameraLayerInfo>();
  services.preparer = &parts.preparer;
  parts.scene.SetServices(std::move(services));
  clock.Done(StartupStep::SharedBlocks);
  // 8. The command worker; its receiver opens the command block ("open, else create").
  parts.worker.Start(parts.scene, parts.sceneLock.Ref());
  clock.Done(StartupStep::Worker);
  // 9. The preview block.
  parts.preview = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kPreviewMemory,
                                                       vexlo::kPreviewMemorySize);
  parts.holders = vexlo::SharedMapping::CreateOrOpen(vexlo::names::kCameraHoldersMapping,
                                                     sizeof(vexlo::CameraHolderTable));
  clock.Done(StartupStep::SharedBlocks);
  m_initialized = true;
  // 10. The scene: from the studio, or from the current profile.
  if (EncoderWithStudio()) {
    // The studio writes its scene to the temporary profile and sends LoadProfile.
    if (parts.streamMonitorEvent) SetEvent(parts.streamMonitorEvent.Get());
  } else {
    LoadStartProfile(parts);
  }
  clock.Done(StartupStep::Profile);
  {
    const std::lock_guard<std::mutex> times(parts.startupTimesLock);
    const double probeThreadMs = parts.startupTimes.ProbeThreadMs;
    parts.startupTimes = clock.Times();
    parts.startupTimes.ProbeThreadMs = probeThreadMs;
    PublishStartupTimes(parts.startupTimes);
  }
}

void Composer::StartDirect3DProbes(Parts& parts) {
  // The module is pinned and the parts are kept until the process ends: the thread may
  // outlive the start-up. Without a thread the probes run here.
  vexlo::win::UniqueHandle thread(CreateThread(nullptr, 0, &Composer::ProbeThread, &parts, 0, nullptr));
  if (!thread) {
    ProbeThread(&parts);
    return;
  }
  const std::lock_guard<std::mutex> frame(m_frameLock);
  parts.probeThread = std::move(thread);
}

void Composer::WaitForProbes(DWORD timeoutMs) {
  HANDLE thread = nullptr;
  {
    const std::lock_guard<std::mutex> frame(m_frameLock);
    if (m_parts) thread = m_parts->probeThread.Get();  // kept open until the process ends
  }
  if (thread) WaitForSingleObject(thread, timeoutMs);
}

DWORD WINAPI Composer::ProbeThread(void* startingParts) {
  const int64_t start = CounterNow();
  g_composer.RunDirect3DProbes();
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  auto* parts = static_cast<Parts*>(startingParts);
  if (!frequency.QuadPart) return 0;
  const std::lock_guard<std::mutex> times(parts->startupTimesLock);
  parts->startupTimes.ProbeThreadMs =
      static_cast<double>(CounterNow() - start) * 1000.0 / static_cast<double>(frequency.QuadPart);
  if (parts->startupTimes.Magic == kStartupTimingMagic) PublishStartupTimes(parts->startupTimes);
  return 0;
}

void Composer::RunDirect3DProbes() {
  // The probes only measure: both modules are freed right after.
  if (vexlo::win::UniqueModule d3d9 = LoadSystemModule(L"d3d9.dll")) ProbeDirect3D9(d3d9.Get());
  if (vexlo::win::UniqueModule dxgi = LoadSystemModule(L"dxgi.dll")) ProbeDxgi(dxgi.Get());
}

bool Composer::CreateGamePixels(Parts& parts) {
  // Created (or opened when it exists) without an open attempt first.
  if (!parts.gameFrameInfo) {
    parts.gameFrameInfo = vexlo::SharedMapping::CreateOrOpen(vexlo::names::kGameFrameInfo,
                                                             vexlo::kGameFrameInfoSize);
  }
  GameFrameInfo* info = parts.gameFrameInfo.As<GameFrameInfo>();
  if (!info) return false;
  uint8_t* pixels = nullptr;
  const bool created = info->CreateSharedPixel(&pixels, parts.screenWidth, parts.screenHeight,
                                               vexlo::names::kGamePixels, 60, 4, 4);
  if (created) {
    const std::lock_guard<std::mutex> frame(m_frameLock);  // a pin of another filter may be composing
    parts.gamePixels = pixels;
  }
  return created;
}

void Composer::LoadStartProfile(Parts& parts) {
  try {
    // "Current Profile" (HKLM) read into 262 characters, else "profile.pro" beside this
    // module.
    const std::wstring path = vexlo::CurrentProfilePath(vexlo::ModuleDirectory(ThisModule()));
    const std::lock_guard<vexlo::win::NamedMutex> scene(parts.sceneLock);
    parts.scene.SetProfilePath(path.c_str());
    parts.scene.LoadProfileFile(parts.scene.ProfilePath());
  } catch (...) {
    // Out of memory: the layers added so far stay; nothing may leave the pin's constructor.
  }
}

void Composer::SetUpCanvas(const BITMAPINFOHEADER& source) {
  const std::lock_guard<std::mutex> lock(m_frameLock);
  if (!m_parts) return;
  Canvas& canvas = m_parts->canvas;
  canvas.graphics.reset();
  canvas.surface.Reset();
  canvas.bits = nullptr;
  canvas.imageSize = 0;
  canvas.dirty = {};  // what was drawn on the old picture

  BITMAPINFO info{};
  info.bmiHeader = source;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biCompression = BI_RGB;
  // 24-bit pictures carry no colour table; a count here would make GDI read one.
  info.bmiHeader.biClrUsed = 0;
  void* bits = canvas.surface.CreateDib(info);

  const int32_t width = source.biWidth;
  const int32_t height = std::abs(source.biHeight);
  canvas.header = info.bmiHeader;
  canvas.width = width;
  canvas.height = height;
  m_parts->stripRenderer.SetPictureSize(width, height);
  if (!bits) return;  // no picture: frames keep their samples' old contents
  canvas.bits = static_cast<BYTE*>(bits);
  canvas.imageSize = Rgb24ImageSize(width, height);
  MarkDirty(canvas, 0, canvas.imageSize);  // cleared before the first frame
  m_parts->previewWritten.Forget();
  SetStretchBltMode(canvas.surface.Dc(), HALFTONE);
  // The system's pointer size does not change while a format streams: read it here rather
  // than at every frame.
  m_parts->pointerSize = {GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
  canvas.graphics.reset(Gdiplus::Graphics::FromHDC(canvas.surface.Dc()));
}

bool Composer::ComposeInto(BYTE* target, uint32_t bytes, const BITMAPINFOHEADER& sampleHeader) {
  const bool copied = ComposeFrameInto(target, bytes, sampleHeader);
  if (copied && m_probesPending.exchange(false) && m_parts) StartDirect3DProbes(*m_parts);
  return copied;
}

bool Composer::ComposeFrameInto(BYTE* target, uint32_t bytes,
                                const BITMAPINFOHEADER& sampleHeader) {
  const std::lock_guard<std::mutex> lock(m_frameLock);
  const BITMAPINFOHEADER previewHeader = CanvasHeaderFor(sampleHeader);
  const std::optional<PixelFormat> format = PixelFormatOf(sampleHeader);
  const bool convert = format != PixelFormat::Rgb24;
  // A sample that gets nothing: an RGB24 preview shows it as it is, any other none.
  const auto previewOnly = [&] {
    WritePreview(previewHeader, convert ? nullptr : target, convert ? 0 : bytes);
    return false;
  };
  if (!m_parts || !m_parts->canvas.bits) return previewOnly();
  Canvas& canvas = m_parts->canvas;
  ComposeFrame(*m_parts);
  if (!target || !format) return previewOnly();
  const uint32_t pictureBytes = canvas.imageSize;
  if (convert) {
    const bool sameSize = canvas.width == sampleHeader.biWidth &&
                          canvas.height == std::abs(sampleHeader.biHeight);
    if (!sameSize || bytes != ImageSizeFor(*format, canvas.width, canvas.height))
      return previewOnly();
    const PictureRows rows = DibRows(canvas.bits, canvas.imageSize / canvas.height, canvas.height,
                                     canvas.header.biHeight < 0);
    if (!m_parts->converter.Convert(rows, canvas.width, canvas.height, *format,
                                    sampleHeader.biHeight < 0, target, bytes))
      return previewOnly();
  } else if (bytes != pictureBytes) {
    return previewOnly();
  }
  // The canvas goes on to the preview (and, for RGB24, to the sample), cleared on the way.
  BYTE* const copyTarget = convert ? nullptr : target;
  PreviewMemory* preview = Preview();
  const uint32_t previewBytes =
      PreviewPictureBytes(pictureBytes, static_cast<uint32_t>(kPreviewPixelBytes));
  Parts::PreviewWritten& written = m_parts->previewWritten;
  // The preview block's black need not be written again when it is known to hold this
  // process's previous picture: only what that picture drew is cleared.
  const bool sameFormat =
      preview && written.bytes == previewBytes &&
      std::memcmp(&preview->Header, &previewHeader, sizeof previewHeader) == 0;
  const bool othersMayWrite =
      OtherHoldersMayExist(m_parts->holders.As<vexlo::CameraHolderTable>());
  const bool partWrite = preview && PreviewStillOurs(written.valid, sameFormat, othersMayWrite,
                                                     written.framesSinceWholeWrite);
  if (preview) preview->Header = previewHeader;
  const ByteRange drawn = canvas.dirty;
  const CopyTargets both{copyTarget, preview ? preview->Pixels : nullptr, previewBytes};
  const CopyTargets sampleOnly{copyTarget, nullptr, 0};
  const CopyTargets& black = partWrite ? sampleOnly : both;
  // Only what was drawn on is read; the copy-out leaves the canvas black, as the next frame
  // starts.
  ZeroOut(black, 0, drawn.from);
  CopyOutAndClear(canvas.bits, both, drawn.from, drawn.to);
  ZeroOut(black, drawn.to, pictureBytes);
  if (partWrite) {
    const PreviewClears clears = PreviewClearsBesides(written.drawn, drawn);
    const CopyTargets previewOnlyTargets{nullptr, preview->Pixels, previewBytes};
    ZeroOut(previewOnlyTargets, clears.below.from, clears.below.to);
    ZeroOut(previewOnlyTargets, clears.above.from, clears.above.to);
  }
  if (preview)
    written.Remember(previewBytes, drawn, partWrite);
  else
    written.Forget();
  canvas.dirty = {};
  return true;
}

void Composer::WarmUp(const BITMAPINFOHEADER& previewHeader) {
  constexpr int kWarmUpFrames = 2;
  const std::lock_guard<std::mutex> lock(m_frameLock);
  if (!m_parts || !m_parts->canvas.bits) return;
  Canvas& canvas = m_parts->canvas;
  // Two frames: a screen grab's first two copies from the display cost tens of milliseconds
  // each, then a few.
  for (int frame = 0; frame < kWarmUpFrames; ++frame) ComposeFrame(*m_parts);
  Parts::PreviewWritten& written = m_parts->previewWritten;
  written.Forget();
  if (canvas.imageSize != previewHeader.biSizeImage || !Preview()) return;
  // The whole picture, so that the preview holds exactly it, black outside what it drew.
  WritePreview(previewHeader, canvas.bits, canvas.imageSize);
  written.Remember(PreviewPictureBytes(canvas.imageSize, static_cast<uint32_t>(kPreviewPixelBytes)),
                   canvas.dirty, false);
}

void Composer::ComposeFrame(Parts& parts) {
  Canvas& canvas = parts.canvas;
  // The clearing brush is black and the canvas a 24-bit DIB section: clearing it is zeroing
  // its rows, padding included, which costs a fraction of FillRect. The previous frame's
  // drawing was flushed before its copy-out, so nothing of it is still pending; a copy-out
  // has cleared it already.
  if (canvas.dirty.from < canvas.dirty.to)
    std::memset(canvas.bits + canvas.dirty.from, 0, canvas.dirty.to - canvas.dirty.from);
  canvas.dirty = {};
  bool selectionShown = false;
  parts.drawList.clear();
  if (parts.scene.CountWithoutLock() > 0) {
    // SceneLock only while the frame takes its list of layers: the command worker never
    // waits for a frame's drawing, only (for a command that changes a layer) for that
    // layer's. An empty scene spares the lock's round trip.
    const std::lock_guard<vexlo::win::NamedMutex> scene(parts.sceneLock);
    try {
      parts.scene.CollectDrawList(parts.drawList);
    } catch (...) {
      parts.drawList.clear();  // out of memory: this frame shows no layers
    }
    selectionShown = parts.scene.SelectionShown();
  }
  // Any layer may draw anywhere.
  if (!parts.drawList.empty()) MarkDirty(canvas, 0, canvas.imageSize);
  DrawLayers(parts, selectionShown);
  // Layers removed while this frame drew them go now.
  parts.drawList.clear();
  DrawPointer(parts);
  GdiFlush();
}

void Composer::DrawLayers(Parts& parts, bool selectionShown) {
  // Called without SceneLock: the frame's list holds what it draws.
  if (!m_initialized || parts.drawList.empty()) return;
  const Canvas& canvas = parts.canvas;
  LayerDrawContext context;
  context.canvasDc = canvas.surface.Dc();
  context.graphics = canvas.graphics.get();
  context.canvasBits = canvas.bits;
  context.canvasTopDown = canvas.header.biHeight < 0;
  context.width = canvas.width;
  context.height = canvas.height;
  context.screenWidth = parts.screenWidth;
  context.screenHeight = parts.screenHeight;
  context.captureLock = parts.captureLock.Ref();
  context.canvasLock = parts.canvasLock.Ref();
  context.selectionPen = parts.selectionPen.Get();
  context.selectionShown = selectionShown;
  context.gameFrame = parts.gameFrameInfo.As<GameFrameInfo>();
  context.gamePixels = parts.gamePixels;
  context.camera = parts.camera.As<CameraLayerInfo>();
  try {
    DrawLayerList(parts.drawList, context);
  } catch (...) {
    // A layer that failed to draw leaves the rest of this frame; the streaming thread goes on.
  }
}

long Composer::SnapshotScene(SceneRow* rows, size_t capacity, DWORD timeoutMs,
                             bool* selectionShown) {
  if (!m_initialized || !m_parts) return -2;
  Parts& parts = *m_parts;
  const std::unique_lock<vexlo::win::NamedMutex> lock(parts.sceneLock, std::chrono::milliseconds(timeoutMs));
  if (!lock.owns_lock()) return -1;
  if (selectionShown) *selectionShown = parts.scene.SelectionShown();
  return static_cast<long>(parts.scene.Snapshot(rows, capacity));
}

void Composer::DrawPointer(Parts& parts) {
  Canvas& canvas = parts.canvas;
  // The reading made after the previous frame; the next one is made while this frame goes out.
  const PointerReading pointer = parts.pointer.Take();
  if (!pointer.shown) return;
  const RECT at = PointerRect(pointer.position, parts.pointerSize, canvas.width, canvas.height,
                              parts.screenWidth, parts.screenHeight);
  const int w = at.right - at.left;
  const int h = at.bottom - at.top;
  // DrawIconEx takes a zero size as "the cursor's own size": a pointer shrunk to nothing is
  // left out instead.
  if (w <= 0 || h <= 0) return;
  MarkDirtyRows(canvas, at.top, at.bottom);
  // The pointer's stamp spares the GDI calls of DrawIconEx at every frame.
  if (parts.pointerStamp.Prepare(pointer.cursor, w, h)) {
    GdiFlush();  // the layers drawn through GDI must be in the bits first
    parts.pointerStamp.Apply(canvas.bits, canvas.width, canvas.height, canvas.header.biHeight < 0,
                             at.left, at.top);
    return;
  }
  DrawIconEx(canvas.surface.Dc(), at.left, at.top, pointer.cursor, w, h, 0, nullptr, DI_NORMAL);
}

void Composer::WritePreview(const BITMAPINFOHEADER& header, const BYTE* picture,
                            uint32_t bytes) {
  PreviewMemory* preview = Preview();
  if (!preview) return;
  if (m_parts) m_parts->previewWritten.Forget();  // not a picture of the canvas
  preview->Header = header;
  const uint32_t fit = PreviewPictureBytes(bytes, static_cast<uint32_t>(kPreviewPixelBytes));
  if (picture && fit) std::memcpy(preview->Pixels, picture, fit);
}

}  // namespace vcam
