#pragma once
// Whether a process other than the studio holds the virtual camera, as the studio sees it:
// the capture library's FilterHeldElsewhere flag, mended for holders that died without
// unloading the filter (camera_holders.h).

#include <windows.h>

#include <vector>

namespace vexlo {

// Prunes the holder table; clears FilterHeldElsewhere when every holder that entered itself
// has gone. Returns the flag as it then stands. When HOLDERS is given it receives open
// handles of the living holders (the caller closes them), to wait on their end.
bool CameraHeldElsewhere(std::vector<HANDLE>* holders = nullptr);

}  // namespace vexlo
