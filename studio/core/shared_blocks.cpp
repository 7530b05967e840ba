#include "shared_blocks.h"

#include "object_names.h"

namespace vexlo::studio {

SharedBlocks& SharedBlocks::OfProcess() {
  static SharedBlocks blocks;
  return blocks;
}

CameraLayerInfo* SharedBlocks::Camera() {
  if (!camera_) camera_ = SharedMapping::OpenElseCreate(names::kCameraInfo, kCameraInfoSize);
  return camera_.As<CameraLayerInfo>();
}

CameraLayerInfo& SharedBlocks::CameraOrScratch() {
  CameraLayerInfo* block = Camera();
  return block != nullptr ? *block : scratchCamera_;
}

const PreviewMemory* SharedBlocks::Preview() {
  if (!preview_) preview_ = SharedMapping::OpenElseCreate(names::kPreviewMemory, kPreviewMemorySize);
  return preview_.As<PreviewMemory>();
}

SharedMapping& SharedBlocks::GameFrameInfo() {
  if (!gameFrameInfo_) gameFrameInfo_ = SharedMapping::CreateOrOpen(names::kGameFrameInfo, kGameFrameInfoSize);
  return gameFrameInfo_;
}

}  // namespace vexlo::studio
