#include "host_detection.h"

#include <atomic>
#include <mutex>

#include "camera_holders.h"
#include "named_objects.h"
#include "zelt.h"

namespace vcam {

namespace {

struct ModuleState {
  vexlo::win::UniqueHandle vcsMonitorEvent;
  vexlo::win::UniqueHandle streamMonitorEvent;
  std::once_flag published;
  bool holds = false;  // PublishHost told the studio who holds the filter
  wchar_t hostPath[MAX_PATH + 1] = {};
  HostKind host = HostKind::Other;
  bool encoderWithStudio = false;
  // The holder table's lock was busy at the first use (it is not waited for there): the
  // entry is made at the composer's start-up instead.
  std::atomic<bool> holderEntryPending{false};
};

ModuleState g_module;

void Publish() {
  // Kept open for the life of the process; a failed creation leaves a null handle and
  // signalling it then does nothing.
  g_module.vcsMonitorEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kVcsMonitorEvent));
  g_module.streamMonitorEvent.Reset(vexlo::CreateOrOpenEvent(vexlo::names::kStreamMonitorEvent));
  ProfileLoadMutex();

  const DWORD length = GetModuleFileNameW(nullptr, g_module.hostPath, MAX_PATH);
  g_module.hostPath[length < MAX_PATH ? length : MAX_PATH] = L'\0';
  g_module.host = ClassifyHost(ExecutableName(g_module.hostPath));
  g_module.encoderWithStudio = IsEncoderWithStudio(g_module.host, sg_Shared.FilterHeldByStudio);

  if (g_module.host != HostKind::Studio) {
    // Noted with this process's identity, so that the studio notices a holder that crashed.
    g_module.holderEntryPending =
        !vexlo::RegisterCameraHolder(vexlo::HolderTableWait::None);
    sg_Shared.FilterHeldElsewhere = 1;
    if (g_module.vcsMonitorEvent) SetEvent(g_module.vcsMonitorEvent.Get());
  } else {
    sg_Shared.FilterHeldByStudio = 1;
  }
  g_module.holds = true;
}

}  // namespace

void PublishHost() { std::call_once(g_module.published, Publish); }

HANDLE ProfileLoadMutex() {
  // Closed when the module is unloaded.
  static const vexlo::win::NamedMutex fmeLoad =
      vexlo::win::NamedMutex::Create(vexlo::names::kFmeLoadMutex);
  return fmeLoad.Get();
}

void ModuleProcessDetach() {
  if (!g_module.holds) return;
  if (g_module.host != HostKind::Studio) {
    // When the table's lock is busy the entry stays: the studio drops it once this process
    // has ended, and the flag below tells it now.
    vexlo::UnregisterCameraHolder(vexlo::HolderTableWait::None);
    sg_Shared.FilterHeldElsewhere = 0;
    if (g_module.vcsMonitorEvent) SetEvent(g_module.vcsMonitorEvent.Get());
  } else {
    sg_Shared.FilterHeldByStudio = 0;
  }
  // A module unloaded with FreeLibrary may be loaded again: each load opens its own.
  g_module.vcsMonitorEvent.Reset();
  g_module.streamMonitorEvent.Reset();
  g_module.holderEntryPending = false;
  g_module.holds = false;
}

void CompleteHolderRegistration() {
  if (g_module.host == HostKind::Studio || !g_module.holderEntryPending.exchange(false)) return;
  if (!vexlo::RegisterCameraHolder(vexlo::HolderTableWait::Bounded))
    g_module.holderEntryPending = true;
}

bool EncoderWithStudio() { return g_module.encoderWithStudio; }

bool OtherHoldersMayExist(const vexlo::CameraHolderTable* table) {
  if (!table) return true;
  const bool studio = g_module.host == HostKind::Studio;
  // The studio's keep-alive graph, seen from any other holder; any holder but the studio,
  // seen from the studio (the flag stays set while one of them loads the module).
  if (studio ? sg_Shared.FilterHeldElsewhere != 0 : sg_Shared.FilterHeldByStudio != 0)
    return true;
  const uint32_t self = GetCurrentProcessId();
  for (const vexlo::CameraHolderEntry& entry : table->Entries) {
    const uint32_t pid = entry.ProcessId;
    if (pid != 0 && pid != self) return true;
  }
  return false;
}

}  // namespace vcam
