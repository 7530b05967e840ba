// zelt_vcs.ax: the module's entry point, its factory table and its exports.

#include <windows.h>
#include <dshow.h>
#include <mmsystem.h>

#include "ds_base.h"
#include "host_detection.h"
#include "push_source.h"
#include "registration.h"

namespace {

// The streaming loop paces frames with whole-millisecond waits: the system timer runs at
// its finest period while the module is loaded.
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

 private:
  UINT m_period = 0;
};

TimerResolution g_timerResolution;

const CFactoryTemplate g_Templates[] = {
    {vcam::kFriendlyName, &vcam::CLSID_VexloVirtualCam, vcam::CPushSourceVcs::CreateInstance,
     nullptr, nullptr},
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) vcam::ModuleProcessAttach(instance);
  if (reason == DLL_PROCESS_DETACH) vcam::ModuleProcessDetach();
  return DsDllEntry(g_Templates, instance, reason);
}

STDAPI DllRegisterServer() { return vcam::RegisterVirtualCam(true); }

STDAPI DllUnregisterServer() { return vcam::RegisterVirtualCam(false); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  return DsGetClassObject(g_Templates, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return DsCanUnloadNow(); }

// For tests and diagnostics: 1 when this process is the encoder and the studio already held
// the filter when the module was loaded, else 0.
extern "C" __declspec(dllexport) LONG WINAPI VcsTestEncoderWithStudio() {
  return vcam::EncoderWithStudio() ? 1 : 0;
}
