// The selection frame every kind of layer draws round itself while it is selected: a
// 5-pixel red outline, drawn with the selection pen and the null brush. And the walk over a
// frame's list of layers.

#include "scene_layer.h"

#include <objidl.h>  // PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

namespace vcam {

RECT SelectionFrameRect(const LayerRect& placement, int32_t refWidth, int32_t refHeight) {
  // Single precision, as the placement is: (x × W, y × H) to (x × W + w × W, y × H + h × H),
  // each truncated.
  const float w = static_cast<float>(refWidth);
  const float h = static_cast<float>(refHeight);
  const float left = placement.Left * w;
  const float top = placement.Top * h;
  RECT frame;
  frame.left = static_cast<LONG>(left);
  frame.top = static_cast<LONG>(top);
  frame.right = static_cast<LONG>(left + placement.Width * w);
  frame.bottom = static_cast<LONG>(top + placement.Height * h);
  return frame;
}

void DrawSelectionFrame(const LayerDrawContext& context, bool selected, const RECT& frame) {
  if (!selected || !context.selectionShown || !context.canvasDc || !context.selectionPen) return;
  // Whatever GDI+ has batched for this context lands first, so the frame lies on top of it.
  if (context.graphics) context.graphics->Flush(Gdiplus::FlushIntentionSync);
  const HGDIOBJ oldPen = SelectObject(context.canvasDc, context.selectionPen);
  const HGDIOBJ oldBrush = SelectObject(context.canvasDc, GetStockObject(NULL_BRUSH));
  Rectangle(context.canvasDc, frame.left, frame.top, frame.right, frame.bottom);
  SelectObject(context.canvasDc, oldBrush);
  SelectObject(context.canvasDc, oldPen);
}

void DrawLayerList(const DrawList& list, const LayerDrawContext& context) {
  for (const LayerToDraw& layer : list) {
    if (layer.content) layer.content->Draw(context, layer.selected);
  }
}

}  // namespace vcam
