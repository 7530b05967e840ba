#include "host_detection.h"

#include "camera_holders.h"

#include "named_objects.h"
#include "zelt.h"

namespace vcam {

namespace {

struct ModuleState {
  HANDLE vcsMonitorEvent = nullptr;
  HANDLE streamMonitorEvent = nullptr;
  HANDLE fmeLoad = nullptr;
  HINSTANCE instance = nullptr;
  wchar_t hostPath[MAX_PATH + 1] = {};
  HostKind host = HostKind::Other;
  bool encoderWithStudio = false;
};

ModuleState g_module;

}  // namespace

void ModuleProcessAttach(HINSTANCE instance) {
  // Kept open for the life of the process; a failed creation leaves a null handle and
  // signalling it then does nothing.
  g_module.vcsMonitorEvent = vexlo::CreateOrOpenEvent(vexlo::names::kVcsMonitorEvent);
  g_module.streamMonitorEvent = vexlo::CreateOrOpenEvent(vexlo::names::kStreamMonitorEvent);
  g_module.fmeLoad = vexlo::CreateOrOpenMutex(vexlo::names::kFmeLoadMutex);
  g_module.instance = instance;

  const DWORD length = GetModuleFileNameW(nullptr, g_module.hostPath, MAX_PATH);
  g_module.hostPath[length < MAX_PATH ? length : MAX_PATH] = L'\0';
  g_module.host = ClassifyHost(ExecutableName(g_module.hostPath));
  g_module.encoderWithStudio = IsEncoderWithStudio(g_module.host, sg_Shared.FilterHeldByStudio);

  if (g_module.host != HostKind::Studio) {
    // Noted with this process's identity, so that the studio notices a holder that crashed.
    vexlo::RegisterCameraHolder();
    sg_Shared.FilterHeldElsewhere = 1;
    if (g_module.vcsMonitorEvent) SetEvent(g_module.vcsMonitorEvent);
  } else {
    sg_Shared.FilterHeldByStudio = 1;
  }
}

void ModuleProcessDetach() {
  if (g_module.host != HostKind::Studio) {
    vexlo::UnregisterCameraHolder();
    sg_Shared.FilterHeldElsewhere = 0;
    if (g_module.vcsMonitorEvent) SetEvent(g_module.vcsMonitorEvent);
  } else {
    sg_Shared.FilterHeldByStudio = 0;
  }
  // A module unloaded with FreeLibrary may be loaded again: each load opens its own.
  for (HANDLE* handle : {&g_module.vcsMonitorEvent, &g_module.streamMonitorEvent,
                         &g_module.fmeLoad}) {
    if (*handle) CloseHandle(*handle);
    *handle = nullptr;
  }
}

bool EncoderWithStudio() { return g_module.encoderWithStudio; }

}  // namespace vcam
