#pragma once
// Publishing camera frames in shared memory.
//
// The pixels go into one file mapping, "zelt_vcs_shared_camera_frame", sized once for the
// largest accepted frame; the block "zelt_vcs_shared_camera_info" names it at offset 48 and
// carries the frames' BITMAPINFOHEADER at offset 4. A reader opens the named mapping once and
// may keep that view for the rest of its life, so the name never changes and the mapping never
// shrinks: whatever header it reads, the pixels it describes lie inside the view.
//
// Order per frame: (1) convert the frame into the mapping, (2) write the header when it
// differs from the block's, (3) write the name when it differs, (4) count the frame at offset
// 44. After a size or format change a reader sees the old header over new pixels at most
// until step 2, which follows within the same frame. Nothing outside offsets 4 to 559 of the
// block is written: offset 0 and the placement belong to the studio, offset 576 to the
// virtual camera.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "camera_format.h"
#include "object_names.h"
#include "layer_records.h"
#include "named_objects.h"

namespace viewgrab {

inline constexpr const auto& kFrameMappingName = vexlo::names::kCameraFrame;

// Copies a mapping name into the block's 256-character field, zero-terminated and zero
// after the end; false (and an empty field) when the name does not fit.
bool PutMappingName(wchar_t (&field)[256], const wchar_t* name);

// Steps 2 to 4 of the order above on a camera block; the pixels must already be in place.
void AnnounceFrame(CameraLayerInfo& block, const BITMAPINFOHEADER& header, const wchar_t* name);

// The frames published by this process; created on first use and kept until the process
// ends (readers may hold the mapping, and the next camera graph writes into the same one).
class CameraPublisher {
 public:
  static CameraPublisher& Instance();

  // Publishes one frame of `format` from `source` (`sourceBytes` long). False, with nothing
  // published, when the shared objects are missing or the data are shorter than the format.
  bool Publish(const InputFormat& format, const uint8_t* source, size_t sourceBytes);

 private:
  CameraPublisher();
  bool Open();  // under m_lock

  CRITICAL_SECTION m_lock;  // filters of one process publish one after another
  vexlo::SharedMapping m_block;
  vexlo::SharedMapping m_frame;
};

}  // namespace viewgrab
