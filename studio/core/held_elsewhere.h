#pragma once
// Whether a process other than the studio holds the virtual camera, as the studio sees it:
// the capture library's FilterHeldElsewhere flag, mended for holders that died without
// unloading the filter (camera_holders.h).

#include <windows.h>

#include <vector>

#include "scoped_handle.h"

namespace vexlo {

// Prunes the holder table; clears FilterHeldElsewhere when every holder that entered itself
// has gone. Returns the flag as it then stands. When HOLDERS is given it receives owning
// handles of the living holders, to wait on their end.
bool CameraHeldElsewhere(std::vector<win::UniqueHandle>* holders = nullptr);

}  // namespace vexlo
