#include "held_elsewhere.h"

#include <utility>

#include "camera_holders.h"
#include "zelt.h"

namespace vexlo {

bool CameraHeldElsewhere(std::vector<win::UniqueHandle>* holders) {
  CameraHolderScan scan = ScanCameraHolders();
  if (ShouldClearHeldElsewhere(sg_Shared.FilterHeldElsewhere, scan.entriesBefore, scan.alive.size()))
    sg_Shared.FilterHeldElsewhere = 0;
  if (holders != nullptr)
    for (win::UniqueHandle& process : scan.alive) holders->push_back(std::move(process));
  return sg_Shared.FilterHeldElsewhere != 0;
}

}  // namespace vexlo
