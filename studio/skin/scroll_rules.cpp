#include "scroll_rules.h"

#include <algorithm>

#include "layer_stacking.h"

namespace skin {

ScrollListLayout ComputeScrollListLayout(const ScrollListParts& parts) {
  ScrollListLayout layout;
  const FloatRect& c = parts.control;
  layout.up = {c.Right() - parts.upWidth, c.y, parts.upWidth, parts.upHeight};
  layout.down = {c.Right() - parts.downWidth, c.Bottom() - parts.downHeight, parts.downWidth, parts.downHeight};
  layout.view = {c.x, c.y, parts.iconWidth + parts.rowWidth + 2, c.height};
  layout.thumbX = layout.up.x;
  layout.thumbWidth = parts.upWidth - 1;
  layout.thumbTrack = std::max(0.0f, c.height - 2 * parts.downHeight - 4);
  layout.iconWidth = parts.iconWidth;
  layout.rowWidth = parts.rowWidth;
  layout.rowHeight = parts.rowHeight;
  return layout;
}

float ContentHeight(const ScrollListLayout& layout, int rowCount) {
  return rowCount > 0 ? layout.RowPitch() * static_cast<float>(rowCount) : 0.0f;
}

float VisibleFraction(float viewHeight, float contentHeight) {
  if (!(contentHeight > 0)) return 1.0f;
  return std::min(1.0f, viewHeight / contentHeight);
}

float ThumbHeight(const ScrollListLayout& layout, float visibleFraction) {
  return layout.thumbTrack * std::clamp(visibleFraction, 0.0f, 1.0f);
}

float ScrollFromThumbTop(float thumbTop, float upper, float lower, float visibleFraction) {
  if (visibleFraction >= 1.0f || !(lower > upper)) return 0.0f;
  return std::clamp((thumbTop - upper) / (lower - upper), 0.0f, 1.0f);
}

float ThumbTopFromScroll(float position, float upper, float lower) {
  if (!(lower > upper)) return upper;
  return std::clamp(upper + (lower - upper) * position, upper, lower);
}

float SteppedScroll(float position, int direction, float rowPitch, float contentHeight, float viewHeight) {
  if (!(contentHeight > viewHeight)) return 0.0f;
  const float step = rowPitch / (contentHeight - viewHeight);
  return std::clamp(position + static_cast<float>(direction) * step, 0.0f, 1.0f);
}

float ContentOffset(float contentHeight, float viewHeight, float position) {
  if (!(contentHeight > viewHeight)) return 0.0f;
  return (contentHeight - viewHeight) * std::clamp(position, 0.0f, 1.0f);
}

FloatRect RowRect(const ScrollListLayout& layout, int index) {
  return {layout.iconWidth + 2, layout.RowPitch() * static_cast<float>(index), layout.rowWidth, layout.rowHeight};
}

FloatRect EyeIconRect(const ScrollListLayout& layout, int index) {
  const FloatRect row = RowRect(layout, index);
  return {row.x - layout.iconWidth - 2, row.y, layout.iconWidth, layout.iconWidth};
}

int RowAt(const ScrollListLayout& layout, int rowCount, float contentX, float contentY) {
  for (int i = 0; i < rowCount; ++i) {
    if (RowRect(layout, i).Contains(contentX, contentY)) return i;
  }
  return -1;
}

DropTarget FindDropTarget(const ScrollListLayout& layout, int rowCount, float contentX, float contentY) {
  if (rowCount <= 0) return {};
  const int row = RowAt(layout, rowCount, contentX, contentY);
  if (row >= 0) return {row, false};
  return {rowCount - 1, true};
}

float DropMarkerContentY(const ScrollListLayout& layout, int rowCount, const DropTarget& target) {
  if (!target.Valid() || rowCount <= 0) return 0.0f;
  if (target.afterLast) return RowRect(layout, rowCount - 1).Bottom();
  return RowRect(layout, target.index).y;
}

bool MoveLayerRow(vexlo::SceneList& rows, int targetId, int movedId, bool afterLast, float rowPitch) {
  if (!vexlo::MoveLayer(rows, targetId, movedId, afterLast)) return false;
  for (size_t i = 0; i < rows.size(); ++i) rows[i].Row.Top = rowPitch * static_cast<float>(i);
  return true;
}

int ClampThumbDelta(const ThumbTrack& track, int offset, int delta) {
  const int thumbBottom = track.thumbTop + track.thumbHeight;
  if (offset + track.thumbTop + delta < track.trackTop) delta = track.trackTop - track.thumbTop - offset;
  if (offset + thumbBottom + delta > track.trackBottom) delta = track.trackBottom - thumbBottom - offset;
  return delta;
}

int ThumbPosition(const ThumbTrack& track, int offset) {
  const int travel = track.Travel();
  if (travel <= 0) return 0;
  const double position = static_cast<double>(offset) / static_cast<double>(travel) * 1000.0;
  return std::clamp(static_cast<int>(position), 0, 1000);
}

}  // namespace skin
