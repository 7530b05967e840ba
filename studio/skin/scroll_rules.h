#pragma once
// The arithmetic of the layer list and the scroll thumbs, free of windows so that tests call
// it directly: geometry, thumb travel, scroll steps, row and eye-icon hit tests, the drop
// target of a dragged row.

#include "scene_records.h"

namespace skin {

// A rectangle in floats; the hit test counts all four edges as inside.
struct FloatRect {
  float x = 0, y = 0, width = 0, height = 0;
  float Right() const { return x + width; }
  float Bottom() const { return y + height; }
  bool Contains(float px, float py) const { return px >= x && px <= Right() && py >= y && py <= Bottom(); }
};

// What the layer list is built from: its rectangle and the sizes of its pictures.
struct ScrollListParts {
  FloatRect control;
  float upWidth = 0, upHeight = 0;      // up arrow picture
  float downWidth = 0, downHeight = 0;  // down arrow picture
  float iconWidth = 0;                  // eye icon picture
  float rowWidth = 0, rowHeight = 0;    // row picture
};

struct ScrollListLayout {
  FloatRect up, down, view;
  float thumbX = 0, thumbWidth = 0;
  float thumbTrack = 0;  // the height a thumb with everything visible has
  float iconWidth = 0, rowWidth = 0, rowHeight = 0;
  float RowPitch() const { return rowHeight + 1; }
  float ThumbUpperLimit() const { return up.Bottom() + 2; }
  float ThumbLowerLimit(float thumbHeight) const { return down.y - thumbHeight - 2; }
};

ScrollListLayout ComputeScrollListLayout(const ScrollListParts& parts);

// Height of the content bitmap holding rowCount rows.
float ContentHeight(const ScrollListLayout& layout, int rowCount);
// View height / content height, at most 1; 1 for empty content.
float VisibleFraction(float viewHeight, float contentHeight);
float ThumbHeight(const ScrollListLayout& layout, float visibleFraction);
// Scroll position 0-1 for a thumb whose top is at thumbTop; 0 when everything is visible.
float ScrollFromThumbTop(float thumbTop, float upper, float lower, float visibleFraction);
// Thumb top for a scroll position, kept between the limits.
float ThumbTopFromScroll(float position, float upper, float lower);
// One row up (direction -1) or down (+1); 0 when all rows fit in the view.
float SteppedScroll(float position, int direction, float rowPitch, float contentHeight, float viewHeight);
// How far the content is scrolled, in pixels: the content y drawn at the view's top.
float ContentOffset(float contentHeight, float viewHeight, float position);

// Row index (content coordinates), its eye icon, and which row a content point hits (-1).
FloatRect RowRect(const ScrollListLayout& layout, int index);
FloatRect EyeIconRect(const ScrollListLayout& layout, int index);
int RowAt(const ScrollListLayout& layout, int rowCount, float contentX, float contentY);

// Where a dragged row would land: the row under the point, else below the last row. An
// empty list has no target.
struct DropTarget {
  int index = -1;
  bool afterLast = false;
  bool Valid() const { return index >= 0; }
};
DropTarget FindDropTarget(const ScrollListLayout& layout, int rowCount, float contentX, float contentY);
// Content y of the drop marker: the target row's top, or the last row's bottom.
float DropMarkerContentY(const ScrollListLayout& layout, int rowCount, const DropTarget& target);

// Moves the row movedId before the row targetId, or below the last row, then renumbers from
// the top (count - 1 down to 0) and puts each row at its place in the content. An id no row
// has changes nothing (false).
bool MoveLayerRow(vexlo::SceneList& rows, int targetId, int movedId, bool afterLast, float rowPitch);

// The windowed scroll thumb on a vertical track (dialog client coordinates).
struct ThumbTrack {
  int trackTop = 110;
  int trackBottom = 185;
  int thumbTop = 110;     // where the thumb sits at offset 0
  int thumbHeight = 28;
  int Travel() const { return trackBottom - trackTop - thumbHeight; }
};
// The drag movement kept so that the thumb stays on its track.
int ClampThumbDelta(const ThumbTrack& track, int offset, int delta);
// Position 0-1000 of a thumb moved offset pixels down its track, computed in floating point
// (in integers it would only ever be 0 or 1000).
int ThumbPosition(const ThumbTrack& track, int offset);

}  // namespace skin
