#include "preview_rects.h"

#include <algorithm>
#include <cmath>

#include "layer_kinds.h"
#include "layer_stacking.h"

namespace vexlo::preview {

namespace {
constexpr double kPixelLimit = 16777216.0;  // 2^24: far beyond any screen, exact in a float

// A kind this build does not know keeps its aspect, as most kinds do.
bool KeepsAspect(const PreviewRect& rect) {
  const LayerKindRow* row = FindLayerKind(rect.Kind);
  return !row || row->keepsAspect;
}
}  // namespace

int32_t TruncateToPixel(double value) {
  if (std::isnan(value)) return 0;
  if (value > kPixelLimit) return static_cast<int32_t>(kPixelLimit);
  if (value < -kPixelLimit) return static_cast<int32_t>(-kPixelLimit);
  return static_cast<int32_t>(value);  // toward zero
}

double AspectOf(const PreviewRect& rect) {
  const int64_t width = static_cast<int64_t>(rect.Right) - rect.Left;
  if (width <= 0) return 0.0;
  const int64_t height = static_cast<int64_t>(rect.Bottom) - rect.Top;
  return static_cast<double>(height) / static_cast<double>(width);
}

PreviewRect MakePreviewRect(const LayerRect& placement, int32_t id, LayerKind kind,
                            int32_t visible, PreviewSize size) {
  const float w = static_cast<float>(size.Width);
  const float h = static_cast<float>(size.Height);
  PreviewRect rect;
  rect.Id = id;
  rect.Kind = static_cast<int32_t>(kind);
  rect.Visible = visible;
  // Each product and sum is rounded to single precision before it is truncated.
  rect.Left = TruncateToPixel(static_cast<float>(w * placement.Left));
  rect.Top = TruncateToPixel(static_cast<float>(h * placement.Top));
  rect.Right = TruncateToPixel(static_cast<float>(w * placement.Width + static_cast<float>(rect.Left)));
  rect.Bottom = TruncateToPixel(static_cast<float>(h * placement.Height + static_cast<float>(rect.Top)));
  rect.State = RectState::Idle;
  rect.Aspect = AspectOf(rect);
  return rect;
}

PreviewRect& AddPreviewRect(PreviewRectList& rects, const LayerRect& placement, int32_t id,
                            LayerKind kind, int32_t visible, PreviewSize size) {
  rects.push_front(MakePreviewRect(placement, id, kind, visible, size));
  return rects.front();
}

bool RemovePreviewRect(PreviewRectList& rects, int32_t id, LayerKind kind) {
  return RemoveLayer(rects, kind, id);
}

int SelectPreviewRect(PreviewRectList& rects, LayerKind kind, int32_t id) {
  int marked = 0;
  for (PreviewRect& rect : rects) {
    if (rect.Id == id && IsKind(rect, kind)) {
      rect.State = RectState::TopLeft;
      ++marked;
    } else {
      rect.State = RectState::Idle;
    }
  }
  return marked;
}

bool MovePreviewRect(PreviewRectList& rects, int32_t targetId, int32_t movedId, bool toBottom) {
  return MoveLayer(rects, targetId, movedId, toBottom);
}

PreviewRect* FindPreviewRect(PreviewRectList& rects, int32_t id) {
  auto it = FindLayer(rects, id);
  return it == rects.end() ? nullptr : &*it;
}

RectState HitCorner(const PreviewRect& r, int x, int y) {
  const int reach = kCornerReach;
  const bool nearTop = r.Top - reach < y && y < r.Top + reach;
  const bool nearBottom = r.Bottom - reach < y && y < r.Bottom + reach;
  if (x < r.Right + reach && r.Right - reach < x) {
    if (nearTop) return RectState::TopRight;
    if (nearBottom) return RectState::BottomRight;
  }
  if (x >= r.Left + reach) return RectState::Idle;
  if (r.Left - reach < x) {
    if (nearTop) return RectState::TopLeft;
    if (nearBottom) return RectState::BottomLeft;
  }
  return RectState::Idle;
}

bool ContainsStrictly(const PreviewRect& r, int x, int y) {
  return r.Left < x && x < r.Right && r.Top < y && y < r.Bottom;
}

PickResult PickPreviewRect(PreviewRectList& rects, int x, int y) {
  for (PreviewRect& rect : rects) {
    const RectState corner = HitCorner(rect, x, y);
    if (corner != RectState::Idle) {
      rect.State = corner;
      return {&rect, false};
    }
  }
  for (PreviewRect& rect : rects) {
    if (ContainsStrictly(rect, x, y)) {
      rect.State = RectState::Moving;
      return {&rect, true};
    }
  }
  return {};
}

bool FollowPointer(PreviewRect& r, POINT pointer, POINT& lastPointer) {
  switch (r.State) {
    case RectState::Idle:
      return false;
    case RectState::Moving: {
      const int dx = pointer.x - lastPointer.x, dy = pointer.y - lastPointer.y;
      r.Left += dx;
      r.Right += dx;
      r.Top += dy;
      r.Bottom += dy;
      lastPointer = pointer;
      return true;
    }
    default:
      break;
  }
  // The dragged corner stops one pixel short of the edges it does not move: a corner pulled
  // across the rectangle leaves it one pixel wide or high instead of turning it inside out.
  const bool top = r.State == RectState::TopLeft || r.State == RectState::TopRight;
  const bool left = r.State == RectState::TopLeft || r.State == RectState::BottomLeft;
  const int px = static_cast<int>(pointer.x), py = static_cast<int>(pointer.y);
  const int x = left ? std::min(px, r.Right - 1) : std::max(px, r.Left + 1);
  const int y = top ? std::min(py, r.Bottom - 1) : std::max(py, r.Top + 1);
  (left ? r.Left : r.Right) = x;
  (top ? r.Top : r.Bottom) = y;
  if (KeepsAspect(r) && r.Aspect > 0.0) {
    const int d = x > r.Left ? x - r.Left : r.Right - x;
    const int32_t e = std::max(1, TruncateToPixel(static_cast<double>(d) * r.Aspect));
    if (top) {
      r.Top = r.Bottom - e;
    } else {
      r.Bottom = r.Top + e;
    }
  }
  return true;
}

void ClampPreviewRect(PreviewRect& r, PreviewSize size) {
  const int32_t left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  if (r.Left < kLeftLimit) {
    r.Left = kLeftLimit;
    r.Right = right - left + kLeftLimit;
  }
  if (r.Right > size.Width) {
    r.Right = size.Width;
    r.Left = left - right + size.Width;
  }
  if (r.Top < kTopLimit) {
    r.Top = kTopLimit;
    r.Bottom = bottom - top + kTopLimit;
  }
  if (r.Bottom > size.Height) {
    r.Bottom = size.Height;
    r.Top = top - bottom + size.Height;
  }
}

LayerRect PlacementOf(const PreviewRect& r, PreviewSize size) {
  const float w = static_cast<float>(size.Width);
  const float h = static_cast<float>(size.Height);
  return LayerRect{static_cast<float>(r.Left) / w, static_cast<float>(r.Top) / h,
                   static_cast<float>(r.Right - r.Left) / w,
                   static_cast<float>(r.Bottom - r.Top) / h};
}

}  // namespace vexlo::preview
