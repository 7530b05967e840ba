// zelt_vcs.ax: the module's entry point, its factory table and its exports.

#include <windows.h>
#include <dshow.h>

#include <cstdint>

#include "composer.h"
#include "ds_base.h"
#include "filter_ids.h"
#include "host_detection.h"
#include "push_source.h"
#include "registration.h"
#include "text_strip.h"

namespace {

const CFactoryTemplate g_Templates[] = {
    {vexlo::kVirtualCamName, &vexlo::kVirtualCamClsid, vcam::CPushSourceVcs::CreateInstance,
     nullptr, nullptr},
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) vcam::ModuleProcessDetach();
  return DsDllEntry(g_Templates, instance, reason);
}

STDAPI DllRegisterServer() { return vcam::RegisterVirtualCam(true); }

STDAPI DllUnregisterServer() { return vcam::RegisterVirtualCam(false); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  vcam::PublishHost();  // the module's first use in this process
  return DsGetClassObject(g_Templates, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return DsCanUnloadNow(); }

// Loading the module does nothing: the host is published at the first class object asked
// for (host_detection.h), everything else starts at the first filter's construction
// (composer.h). The entry point only takes the publication back at unload.

// For tests and diagnostics: 1 when this process is the encoder and the studio already held
// the filter when the module was loaded, else 0.
extern "C" __declspec(dllexport) LONG WINAPI VcsTestEncoderWithStudio() {
  return vcam::EncoderWithStudio() ? 1 : 0;
}

// For tests only: the scene of this process's composer. BUFFER (CAPACITY int32 values)
// receives at [0] the SelectionShown flag (0 or 1), then four values per layer, front (top)
// layer first: id, kind, visible, selected; layers that do not fit are left out. Waits at
// most TIMEOUTMS for SceneLock. Returns the number of layers; -1 when SceneLock was not had
// in time (a command is being handled, for instance LoadProfile waiting for "FME LOAD"),
// -2 before the composer's start-up, -3 for a null buffer or a capacity below 1.
extern "C" __declspec(dllexport) LONG WINAPI VcsTestSceneSnapshot(int32_t* buffer, LONG capacity,
                                                                  DWORD timeoutMs) {
  if (!buffer || capacity < 1) return -3;
  const size_t rows = static_cast<size_t>(capacity - 1) / 4;
  static_assert(sizeof(vcam::SceneRow) == 4 * sizeof(int32_t));
  bool shown = false;
  const long count = vcam::Composer::Instance().SnapshotScene(
      reinterpret_cast<vcam::SceneRow*>(buffer + 1), rows, timeoutMs, &shown);
  if (count >= 0) buffer[0] = shown ? 1 : 0;
  return count;
}

// For tests only: how many text strips this process has rendered on the strip renderer's
// thread (BYRENDERER) and while drawing a frame (WHILEDRAWING). Either pointer may be null.
extern "C" __declspec(dllexport) void WINAPI VcsTestTextStrips(LONG* byRenderer,
                                                               LONG* whileDrawing) {
  const vcam::TextStripCounts counts = vcam::CountTextStrips();
  if (byRenderer) *byRenderer = counts.byRenderer;
  if (whileDrawing) *whileDrawing = counts.whileDrawing;
}
