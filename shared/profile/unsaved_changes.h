#pragma once
// Whether the scene differs from the snapshot of its last load or save in anything the user
// would lose: order, kind, visibility, placements, source regions, picture paths, texts and
// marquee speeds. A text's colour, face and size are not compared, nor anything of a camera.

#include "scene_records.h"

namespace vexlo {

// Reals compare exactly; a NaN on either side counts as a difference.
bool RealsDiffer(float a, float b);

// What each kind's record holds that the user would lose.
bool ScreenRecordsDiffer(const ScreenLayerInfo& a, const ScreenLayerInfo& b);  // region, placement
bool ImageRecordsDiffer(const ImageLayerInfo& a, const ImageLayerInfo& b);     // path, placement
bool TextRecordsDiffer(const TextLayerInfo& a, const TextLayerInfo& b);  // text, placement, speed

bool LayersDiffer(const LayerRecord& now, const LayerRecord& saved);

bool HasUnsavedChanges(const SceneList& layers, const SceneList& snapshot);

}  // namespace vexlo
