#include "contract_objects.h"

namespace vexlo {

bool ContractObjects::AllOpen() const {
  return modifyLayer && preview && camera && gameFrame && modifyLayerEvent && setIdEvent &&
         vcsMonitorEvent && streamMonitorEvent && fmeLoad;
}

ContractObjects OpenContractObjects() {
  ContractObjects o;
  o.modifyLayer = SharedMapping::OpenElseCreate(names::kModifyLayerInfo, kModifyLayerBlockSize);
  o.preview = SharedMapping::OpenElseCreate(names::kPreviewMemory, kPreviewMemorySize);
  o.camera = SharedMapping::OpenElseCreate(names::kCameraInfo, kCameraInfoSize);
  o.gameFrame = SharedMapping::CreateOrOpen(names::kGameFrameInfo, kGameFrameInfoSize);
  o.modifyLayerEvent = UniqueHandle(CreateOrOpenEvent(names::kModifyLayerEvent));
  o.setIdEvent = UniqueHandle(CreateOrOpenEvent(names::kSetIdEvent));
  o.vcsMonitorEvent = UniqueHandle(CreateOrOpenEvent(names::kVcsMonitorEvent));
  o.streamMonitorEvent = UniqueHandle(CreateOrOpenEvent(names::kStreamMonitorEvent));
  o.fmeLoad = UniqueHandle(CreateOrOpenMutex(names::kFmeLoadMutex));
  return o;
}

}  // namespace vexlo
