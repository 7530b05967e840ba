#pragma once
// For the shared-objects test and its peer: every named object both the studio and a
// virtual camera use, each got by the rule the product uses for it:
// the command, preview and camera blocks are opened, else created; the game-frame block,
// the events and "FME LOAD" are created or opened.

#include "layer_records.h"
#include "named_objects.h"
#include "video_frame.h"

namespace vexlo {

struct ContractObjects {
  SharedMapping modifyLayer;   // ModifyLayerInfo and the command channel
  SharedMapping preview;       // PreviewMemory
  SharedMapping camera;        // CameraLayerInfo
  SharedMapping gameFrame;     // GameFrameInfo
  UniqueHandle modifyLayerEvent;
  UniqueHandle setIdEvent;
  UniqueHandle vcsMonitorEvent;
  UniqueHandle streamMonitorEvent;
  UniqueHandle fmeLoad;

  bool AllOpen() const;
  PreviewMemory* Preview() const { return preview.As<PreviewMemory>(); }
  CameraLayerInfo* Camera() const { return camera.As<CameraLayerInfo>(); }
  GameFrameInfo* GameFrame() const { return gameFrame.As<GameFrameInfo>(); }
};

ContractObjects OpenContractObjects();

}  // namespace vexlo
