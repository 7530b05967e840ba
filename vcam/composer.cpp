#include "composer.h"

#include <objidl.h>  // PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "command_worker.h"
#include "host_detection.h"
#include "profile_paths.h"
#include "scene_layer.h"
#include "vcs_rules.h"
#include "zelt.h"

namespace vcam {

namespace {

// Made when the module loads, destroyed when it unloads (unless the composer has started:
// then the module stays until the process ends).
Composer g_composer;

// The kinds' own constructors (vcam/capture, vcam/overlay).
LayerMakers RealLayerMakers() {
  LayerMakers makers;
  makers.screen = [](const ScreenLayerInfo& record) { return MakeScreenLayer(record); };
  makers.image = [](const ImageLayerInfo& record) { return MakeImageLayer(record); };
  makers.text = [](const TextLayerInfo& record) { return MakeTextLayer(record); };
  makers.camera = [] { return MakeCameraLayer(); };
  return makers;
}

// A system module by its name: from the system folder where the loader can be told so.
HMODULE LoadSystemModule(const wchar_t* name) {
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Systems without the safe search flags refuse it as an invalid parameter.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadLibraryW(name);
  return module;
}

HMODULE ThisModule() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&g_composer), &self);
  return self;
}

}  // namespace

Composer& Composer::Instance() { return g_composer; }

Composer::Composer() {
  m_scene = new (std::nothrow) Scene();
  m_captureLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_canvasLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_selectionPen = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));  // colour reference 0x0000FF
  m_canvas.dc = CreateCompatibleDC(nullptr);
}

Composer::~Composer() {
  // Once started, the module is pinned and this runs only as the process ends, with the
  // pictures' objects still in use by GDI+ and the worker: the process end frees them.
  if (m_initialized) return;
  delete m_scene;
  if (m_canvas.dc) DeleteDC(m_canvas.dc);
  if (m_selectionPen) DeleteObject(m_selectionPen);
  if (m_canvasLock) CloseHandle(m_canvasLock);
  if (m_captureLock) CloseHandle(m_captureLock);
}

void Composer::Start() {
  CScopedLock lock(m_startLock);
  if (m_initialized) {
    // Only the game pixel memory is tried again: the worker runs and the scene is loaded.
    if (!m_started) m_started = CreateGamePixels();
    return;
  }
  // The worker thread and pictures made from here on must not outlive the code.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&g_composer), &self);

  // 1. Screen size.
  m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // 2. The Direct3D probes for the capture library.
  RunDirect3DProbes();
  // 3. The game frame's description and pixels; the result is the composer-started flag.
  m_started = CreateGamePixels();
  // 4. The capture region a game capture falls back to: the whole screen, unless set.
  if (sg_Shared.CaptureRegionSet == 0) {
    sg_Shared.CaptureX = 0;
    sg_Shared.CaptureY = 0;
    sg_Shared.CaptureWidth = m_screenWidth;
    sg_Shared.CaptureHeight = m_screenHeight;
    sg_Shared.CaptureRegionSet = 1;
  }
  // 5. GDI+, version 1 with its background thread; no camera pixel view yet.
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  // 6. The camera block.
  m_camera = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kCameraInfo,
                                                  vexlo::kCameraInfoSize);
  // 7. The events (the command channel holds "zelt_vcs_shared_event_modifylayer" and
  //    "zelt_vcs_shared_event_setid"; opened here too so that they exist from now on),
  //    SceneLock, and what the scene takes for its commands.
  m_modifyLayerEvent = vexlo::CreateOrOpenEvent(vexlo::names::kModifyLayerEvent);
  m_setIdEvent = vexlo::CreateOrOpenEvent(vexlo::names::kSetIdEvent);
  m_sceneLock = CreateMutexW(nullptr, FALSE, nullptr);
  m_fmeLoad = vexlo::CreateOrOpenMutex(vexlo::names::kFmeLoadMutex);
  m_streamMonitorEvent = vexlo::CreateOrOpenEvent(vexlo::names::kStreamMonitorEvent);
  if (m_scene) {
    SceneServices services;
    services.makers = RealLayerMakers();
    services.captureLock = m_captureLock;
    services.canvasLock = m_canvasLock;
    services.fmeLoad = m_fmeLoad;
    services.cameraBlock = m_camera.As<CameraLayerInfo>();
    m_scene->SetServices(std::move(services));
    // 8. The command worker; its receiver opens the command block ("open, else create").
    StartCommandWorker(*m_scene, m_sceneLock);
  }
  // 9. The preview block.
  m_preview = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kPreviewMemory,
                                                   vexlo::kPreviewMemorySize);
  m_initialized = true;
  // 10. The scene: from the studio, or from the current profile.
  if (EncoderWithStudio()) {
    // The studio writes its scene to the temporary profile and sends LoadProfile.
    if (m_streamMonitorEvent) SetEvent(m_streamMonitorEvent);
  } else {
    LoadStartProfile();
  }
}

void Composer::RunDirect3DProbes() {
  // The probes only measure: both modules are freed right after.
  if (HMODULE d3d9 = LoadSystemModule(L"d3d9.dll")) {
    ProbeDirect3D9(d3d9);
    FreeLibrary(d3d9);
  }
  if (HMODULE dxgi = LoadSystemModule(L"dxgi.dll")) {
    ProbeDxgi(dxgi);
    FreeLibrary(dxgi);
  }
}

bool Composer::CreateGamePixels() {
  // Created (or opened when it exists) without an open attempt first.
  if (!m_gameFrameInfo) {
    m_gameFrameInfo = vexlo::SharedMapping::CreateOrOpen(vexlo::names::kGameFrameInfo,
                                                         vexlo::kGameFrameInfoSize);
  }
  GameFrameInfo* info = m_gameFrameInfo.As<GameFrameInfo>();
  if (!info) return false;
  uint8_t* pixels = nullptr;
  const bool created = info->CreateSharedPixel(&pixels, m_screenWidth, m_screenHeight,
                                               vexlo::names::kGamePixels, 60, 4, 4);
  if (created) {
    CScopedLock frame(m_frameLock);  // a pin of another filter may be composing
    m_gamePixels = pixels;
  }
  return created;
}

void Composer::LoadStartProfile() {
  if (!m_scene) return;
  try {
    // "Current Profile" (HKLM) read into 262 characters, else "profile.pro" beside this
    // module.
    const std::wstring path = vexlo::CurrentProfilePath(vexlo::ModuleDirectory(ThisModule()));
    HeldMutex scene(m_sceneLock);
    m_scene->SetProfilePath(path.c_str());
    m_scene->LoadProfileFile(m_scene->ProfilePath());
  } catch (...) {
    // Out of memory: the layers added so far stay; nothing may leave the pin's constructor.
  }
}

void Composer::ReleaseCanvasBitmap() {
  delete m_canvas.graphics;
  m_canvas.graphics = nullptr;
  if (m_canvas.bitmap) {
    SelectObject(m_canvas.dc, m_canvas.originalBitmap);
    DeleteObject(m_canvas.bitmap);
  }
  m_canvas.bitmap = nullptr;
  m_canvas.originalBitmap = nullptr;
  m_canvas.bits = nullptr;
  m_canvas.imageSize = 0;
}

void Composer::SetUpCanvas(const BITMAPINFOHEADER& source) {
  CScopedLock lock(m_frameLock);
  if (!m_canvas.dc) return;
  ReleaseCanvasBitmap();

  BITMAPINFO info{};
  info.bmiHeader = source;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biCompression = BI_RGB;
  // 24-bit pictures carry no colour table; a count here would make GDI read one.
  info.bmiHeader.biClrUsed = 0;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(m_canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

  const int32_t width = source.biWidth;
  const int32_t height = std::abs(source.biHeight);
  if (width != m_canvas.width || height != m_canvas.height || !m_canvas.clearBrush) {
    if (m_canvas.clearBrush) DeleteObject(m_canvas.clearBrush);
    m_canvas.clearBrush = CreateSolidBrush(RGB(0, 0, 0));
  }
  m_canvas.header = info.bmiHeader;
  m_canvas.width = width;
  m_canvas.height = height;
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return;  // no picture: frames keep their samples' old contents
  }
  m_canvas.bitmap = bitmap;
  m_canvas.bits = static_cast<BYTE*>(bits);
  m_canvas.imageSize = Rgb24ImageSize(width, height);
  m_canvas.originalBitmap = SelectObject(m_canvas.dc, bitmap);
  SetStretchBltMode(m_canvas.dc, HALFTONE);
  m_canvas.graphics = Gdiplus::Graphics::FromHDC(m_canvas.dc);
}

bool Composer::ComposeInto(BYTE* target, uint32_t bytes) {
  CScopedLock lock(m_frameLock);
  if (!m_canvas.bits) return false;
  ComposeFrame();
  if (!target || bytes != m_canvas.imageSize) return false;
  std::memcpy(target, m_canvas.bits, bytes);
  return true;
}

void Composer::ComposeFrame() {
  const RECT all = {0, 0, m_canvas.width, m_canvas.height};
  FillRect(m_canvas.dc, &all, m_canvas.clearBrush);
  if (m_sceneLock) WaitForSingleObject(m_sceneLock, INFINITE);
  DrawLayers();
  if (m_sceneLock) ReleaseMutex(m_sceneLock);
  DrawPointer();
  GdiFlush();
}

void Composer::DrawLayers() {
  // Called with SceneLock held (or, when it could not be made, with nothing to walk).
  if (!m_scene || !m_initialized) return;
  LayerDrawContext context;
  context.canvasDc = m_canvas.dc;
  context.graphics = m_canvas.graphics;
  context.canvasBits = m_canvas.bits;
  context.width = m_canvas.width;
  context.height = m_canvas.height;
  context.screenWidth = m_screenWidth;
  context.screenHeight = m_screenHeight;
  context.captureLock = m_captureLock;
  context.canvasLock = m_canvasLock;
  context.selectionPen = m_selectionPen;
  context.selectionShown = m_scene->SelectionShown();
  context.gameFrame = m_gameFrameInfo.As<GameFrameInfo>();
  context.gamePixels = m_gamePixels;
  context.camera = m_camera.As<CameraLayerInfo>();
  try {
    m_scene->Draw(context);
  } catch (...) {
    // A layer that failed to draw leaves the rest of this frame; the streaming thread goes on.
  }
}

long Composer::SnapshotScene(SceneRow* rows, size_t capacity, DWORD timeoutMs,
                             bool* selectionShown) {
  if (!m_initialized || !m_scene || !m_sceneLock) return -2;
  HeldMutex lock(m_sceneLock, timeoutMs);
  if (!lock.Held()) return -1;
  if (selectionShown) *selectionShown = m_scene->SelectionShown();
  return static_cast<long>(m_scene->Snapshot(rows, capacity));
}

void Composer::DrawPointer() {
  CURSORINFO cursor{};
  cursor.cbSize = sizeof cursor;
  if (!GetCursorInfo(&cursor) || !cursor.hCursor) return;
  const SIZE size = {GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
  const RECT at = PointerRect(cursor.ptScreenPos, size, m_canvas.width, m_canvas.height,
                              m_screenWidth, m_screenHeight);
  const int w = at.right - at.left;
  const int h = at.bottom - at.top;
  // DrawIconEx takes a zero size as "the cursor's own size": a pointer shrunk to nothing is
  // left out instead.
  if (w <= 0 || h <= 0) return;
  DrawIconEx(m_canvas.dc, at.left, at.top, cursor.hCursor, w, h, 0, nullptr, DI_NORMAL);
}

void Composer::WritePreview(const BITMAPINFOHEADER& header, const BYTE* picture,
                            uint32_t bytes) {
  PreviewMemory* preview = Preview();
  if (!preview) return;
  preview->Header = header;
  const uint32_t fit = PreviewPictureBytes(bytes, static_cast<uint32_t>(kPreviewPixelBytes));
  if (picture && fit) std::memcpy(preview->Pixels, picture, fit);
}

}  // namespace vcam
