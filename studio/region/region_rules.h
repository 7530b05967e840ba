#pragma once
// The rules of region selection that need no window: the rectangle a drag gives, when a
// selection counts as none, and the screen layer record built from a chosen region.

#include <windows.h>

#include <optional>

#include "layer_records.h"

namespace vexlo::region {

// The rectangle between two corners of a drag, whichever way it went: left <= right,
// top <= bottom. Dragging from the lower right to the upper left gives the same rectangle
// as the other way.
RECT OrderRegion(POINT start, POINT end);

// The mouse's part of a region selection: a press starts the drag, moves with the button
// down carry its end, the release gives the region. A move with the button down but no
// press seen (the button went down before the selection opened) starts the drag there.
class RegionDrag {
 public:
  void Reset() { *this = RegionDrag(); }
  void Press(POINT at);
  // BUTTON_DOWN: the left button is held during the move; a move without it stops a drag.
  void Move(POINT at, bool buttonDown);
  // The region from the start to AT, ordered; nothing when no drag was going on.
  std::optional<RECT> Release(POINT at);

  bool Started() const { return started_; }
  // The rectangle shown undarkened: start to end, ordered; empty while they coincide.
  RECT Shown() const { return OrderRegion(start_, end_); }

 private:
  bool started_ = false;
  POINT start_{};
  POINT end_{};
};

// True when the rectangle has no area (a plain click, or a drag along one line): such a
// selection is a Cancel, never a layer of zero size.
bool IsEmptyRegion(const RECT& region);

// The screen layer record for AddScreen of REGION (screen pixels) on a primary screen of
// SCREEN pixels, read when the record is built:
//   - source: region / screen, each side divided as a single-precision real;
//   - placement at 0, 0 with the same fractions, then the one side that is too long for
//     the region's shape in the 16:9 picture shrunk: the width on a screen narrower than
//     16:9, the height on a wider one. The layer then shows the region undistorted;
//   - scaled flag 1 whenever the screen is not 1920 x 1080: only there is the placement's
//     block the region's own size at the encoder's 1920 x 1080 capture format.
// The region must not be empty and the screen sides must be positive (else a zero record).
ScreenLayerInfo ScreenLayerFromRegion(const RECT& region, SIZE screen);

}  // namespace vexlo::region
