#pragma once
// The preview's layer rectangles: one per layer, in preview pixels, kept in the same order as
// the scene list (front = topmost layer). The rules here are the whole of how the mouse edits
// a layer: the corner hit test, which rectangle a press picks, how a picked rectangle follows
// the pointer (moving, or resizing by a corner with the layer's aspect kept), the clamps to
// the preview, and the placement fractions the filter receives. No window is needed to call
// them; CPreviewDlg is a thin layer around them.

#include <windows.h>

#include <cstdint>
#include <list>

#include "layer_records.h"

namespace vexlo::preview {

// The preview's size in pixels; placements are fractions of it.
inline constexpr int kPreviewWidth = 940;
inline constexpr int kPreviewHeight = 529;
// How far from a corner a press still grabs it (exclusive), and the clamp limits.
inline constexpr int kCornerReach = 5;
inline constexpr int kLeftLimit = 5;
inline constexpr int kTopLimit = 0;

enum class RectState : int32_t {
  Idle = 0,
  TopLeft = 1,      // the top-left corner is dragged; also the mark of a pick in the layer list
  BottomLeft = 2,
  TopRight = 3,
  BottomRight = 4,
  Moving = 5,       // picked by a press inside: selected and moved
};

struct PreviewRect {
  int32_t Id = 0;
  int32_t Kind = 0;     // LayerKind
  int32_t Visible = 1;  // kept; hit tests do not look at it
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  RectState State = RectState::Idle;
  double Aspect = 0.0;  // height / width when made; 0 for a rectangle without width
};

// A list rather than a vector: CPreviewDlg keeps a pointer to the rectangle being dragged
// while others are added or removed.
using PreviewRectList = std::list<PreviewRect>;

// The preview's size, W x H (kPreviewWidth x kPreviewHeight in the studio).
struct PreviewSize {
  int Width = kPreviewWidth;
  int Height = kPreviewHeight;
};

inline bool IsCorner(RectState state) {
  return state == RectState::TopLeft || state == RectState::BottomLeft ||
         state == RectState::TopRight || state == RectState::BottomRight;
}
inline bool IsKind(const PreviewRect& rect, LayerKind kind) {
  return rect.Kind == static_cast<int32_t>(kind);
}

// trunc(value) toward zero; NaN gives 0 and values beyond +-2^24 are held there, so no
// placement read from a file or a block can make an undefined conversion.
int32_t TruncateToPixel(double value);

// The rectangle of a placement: left = trunc(W x left), right = trunc(W x width + left), the
// same vertically, products in single precision; aspect from the result (0 when its width is
// not positive).
PreviewRect MakePreviewRect(const LayerRect& placement, int32_t id, LayerKind kind,
                            int32_t visible, PreviewSize size = {});
double AspectOf(const PreviewRect& rect);

// Inserts the rectangle of PLACEMENT at the front (top) of the list; returns it.
PreviewRect& AddPreviewRect(PreviewRectList& rects, const LayerRect& placement, int32_t id,
                            LayerKind kind, int32_t visible, PreviewSize size = {});
// Removes the first rectangle with that id and kind; false when there is none.
bool RemovePreviewRect(PreviewRectList& rects, int32_t id, LayerKind kind);
// Every rectangle of that kind and id becomes TopLeft, every other one Idle; returns how many
// were marked (one SelectLayer goes to the filter for each).
int SelectPreviewRect(PreviewRectList& rects, LayerKind kind, int32_t id);
// Moves the rectangle MOVEDID directly before (above) TARGETID, or to the back when
// TOBOTTOM, then renumbers from the front (count - 1 down to 0). False when an id is missing.
bool MovePreviewRect(PreviewRectList& rects, int32_t targetId, int32_t movedId, bool toBottom);
// The first rectangle with that id, or null.
PreviewRect* FindPreviewRect(PreviewRectList& rects, int32_t id);

// Which corner of RECT a press at (x, y) grabs; Idle when none. Comparisons are strict, with
// a reach of kCornerReach on each side of a corner; the right-hand corners are tried first.
RectState HitCorner(const PreviewRect& rect, int x, int y);
// Strictly inside: left < x < right and top < y < bottom.
bool ContainsStrictly(const PreviewRect& rect, int x, int y);

struct PickResult {
  PreviewRect* rect = nullptr;  // the picked rectangle (it now has its new state), or null
  bool selectsLayer = false;    // a press inside: SelectLayer goes to the filter
};
// A press at (x, y): the first rectangle from the front whose corner is hit starts a resize
// (no command); else the first one that contains the point starts a move and selects its
// layer; else nothing is picked.
PickResult PickPreviewRect(PreviewRectList& rects, int x, int y);

// One step of a drag of the active rectangle to the pointer at POINTER. A moving rectangle
// shifts by the pointer's motion since LASTPOINTER (which then becomes POINTER); a corner
// goes to the pointer and, unless the layer is text or its aspect is not positive, the
// opposite edge keeps the aspect. A corner never crosses the edges it does not move: the
// rectangle keeps at least one pixel of width and of height, wherever the pointer goes.
// False for an Idle rectangle (frozen by leaving the preview): it does not change.
bool FollowPointer(PreviewRect& rect, POINT pointer, POINT& lastPointer);
// Keeps RECT inside the preview: left >= 5, right <= W, top >= 0, bottom <= H. Each rule
// tests the rectangle as the rules before it left it, and computes from the values from
// before the clamp, so a rectangle wider than the preview ends at the right-hand rule's
// result.
void ClampPreviewRect(PreviewRect& rect, PreviewSize size = {});

// left / W, top / H, (right - left) / W, (bottom - top) / H in single precision.
LayerRect PlacementOf(const PreviewRect& rect, PreviewSize size = {});

}  // namespace vexlo::preview
