#pragma once
// Who holds the module: at its first use in a process (the first class object asked for)
// it works out whether the host is the studio, the encoder or another program, and tells
// the studio through the capture library's shared state and the named events; when the
// process unloads it, it takes that back. Loading the module alone does nothing: the
// entry point stays trivial.

#include <windows.h>

#include <cstdint>

#include "vcs_rules.h"

namespace vexlo {
struct CameraHolderTable;
}

namespace vcam {

// The first use of the module in this process (called before any of its objects is made;
// later calls do nothing): opens the two events and "FME LOAD", reads the host's name and
// publishes who holds the filter.
void PublishHost();
// DLL_PROCESS_DETACH: publishes that the host no longer holds the filter, when PublishHost
// said it did.
void ModuleProcessDetach();

// "FME LOAD", the profile-load mutex: this process's one handle of it, created or opened at
// the first call (PublishHost, or the composer's start-up) and kept until the module is
// unloaded; null when it could not be made.
HANDLE ProfileLoadMutex();

// The entry in the camera holder table that the first use could not make without waiting
// (it does not wait there): made here, from the composer's start-up, with a bounded wait.
void CompleteHolderRegistration();

// Whether this process is the encoder started beside a running studio when it first used
// the module (read once by the composer when it starts).
bool EncoderWithStudio();

// Whether a process other than this one may hold the filter (and so write the preview
// block): by the capture library's flags and the camera holder table (TABLE, null when it
// could not be mapped, which counts as "may"). An entry of a holder that died counts until
// the studio drops it.
bool OtherHoldersMayExist(const vexlo::CameraHolderTable* table);

}  // namespace vcam
