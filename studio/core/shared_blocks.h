#pragma once
// The studio's views of the blocks it shares with the virtual cameras: each block is opened
// once per process, here, and the windows that read or write it take a reference. The views
// stay until the process ends, as the cameras expect of the studio's.

#include "layer_records.h"
#include "named_objects.h"

namespace vexlo::studio {

class SharedBlocks {
 public:
  // The process's blocks; each is opened on its first use.
  static SharedBlocks& OfProcess();

  // "zelt_vcs_shared_camera_info"; null when it could not be opened or made.
  CameraLayerInfo* Camera();
  // The camera block, or a block of this process alone when the shared one could not be
  // made: the window's camera steps then work on without a camera to feed.
  CameraLayerInfo& CameraOrScratch();
  // The picture the virtual camera composed last; null when it could not be opened or made.
  const PreviewMemory* Preview();
  // The game-frame description the capture library fills (created here when missing).
  SharedMapping& GameFrameInfo();

 private:
  SharedBlocks() = default;

  SharedMapping camera_;
  SharedMapping preview_;
  SharedMapping gameFrameInfo_;
  CameraLayerInfo scratchCamera_{};
};

}  // namespace vexlo::studio
