#pragma once
// The checks a layer's record passes before it enters a camera's scene, from a command or from a
// profile file: both are written by other programs, and nothing past these checks (the
// kinds' making and drawing code) sees a record that fails them. One check per kind; each
// says why a record is refused, for the debug output.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "layer_records.h"

namespace vexlo {

// How far a rectangle may reach, in fractions of the picture (placements) or of the screen
// (screen sources): left and top within [-kMaxReach, kMaxReach], width and height above 0
// and at most kMaxReach.
inline constexpr float kMaxReach = 4.0f;

// Text layers' em size in pixels: 1 to kMaxFontSize (a few picture heights).
inline constexpr int32_t kMaxFontSize = 2000;

// Ids a profile's layers may carry: 0 to kMaxLayerId. Adds number layers from the highest
// id up, so a file's id must leave room for the ids after it.
inline constexpr int32_t kMaxLayerId = 1 << 20;

// Null when RECT is a rectangle that can be drawn, else why not.
const char* CheckRect(const LayerRect& rect);

// Null when the record of each kind may enter the scene, else why not.
const char* CheckScreenRecord(const ScreenLayerInfo& record);  // source and placement
const char* CheckImageRecord(const ImageLayerInfo& record);    // placement, path terminated
const char* CheckTextRecord(const TextLayerInfo& record);      // placement, font size, face
                                                               // name terminated
// A profile entry's id.
const char* CheckLayerId(int32_t id);

}  // namespace vexlo
