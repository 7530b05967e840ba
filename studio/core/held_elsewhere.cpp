#include "held_elsewhere.h"

#include "camera_holders.h"
#include "zelt.h"

namespace vexlo {

bool CameraHeldElsewhere(std::vector<HANDLE>* holders) {
  CameraHolderScan scan = ScanCameraHolders();
  if (ShouldClearHeldElsewhere(sg_Shared.FilterHeldElsewhere, scan.entriesBefore, scan.alive.size()))
    sg_Shared.FilterHeldElsewhere = 0;
  if (holders != nullptr)
    holders->insert(holders->end(), scan.alive.begin(), scan.alive.end());
  else
    for (HANDLE process : scan.alive) CloseHandle(process);
  return sg_Shared.FilterHeldElsewhere != 0;
}

}  // namespace vexlo
