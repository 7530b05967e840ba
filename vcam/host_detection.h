#pragma once
// What the module does when a process loads and unloads it: it works out whether the host
// is the studio, the encoder or another program, and tells the studio through the capture
// library's shared state and the named events.

#include <windows.h>

#include <cstdint>

#include "vcs_rules.h"

namespace vexlo {
struct CameraHolderTable;
}

namespace vcam {

// DLL_PROCESS_ATTACH: opens the two events and "FME LOAD", reads the host's name and
// publishes who holds the filter.
void ModuleProcessAttach(HINSTANCE instance);
// DLL_PROCESS_DETACH: publishes that the host no longer holds the filter.
void ModuleProcessDetach();

// The entry in the camera holder table that the load could not make without waiting (the
// loader lock allows no wait): made here, from the composer's start-up, with a bounded wait.
void CompleteHolderRegistration();

// Whether this process is the encoder started beside a running studio (read once by the
// composer when it starts).
bool EncoderWithStudio();

// Whether a process other than this one may hold the filter (and so write the preview
// block): by the capture library's flags and the camera holder table (TABLE, null when it
// could not be mapped, which counts as "may"). An entry of a holder that died counts until
// the studio drops it.
bool OtherHoldersMayExist(const vexlo::CameraHolderTable* table);

}  // namespace vcam
