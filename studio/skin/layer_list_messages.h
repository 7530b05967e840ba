#pragma once
// Messages of the layer list and the preview to the main window (sent synchronously).

#include <windows.h>

// A press in the layer list's view: the selection may have changed. wParam, lParam 0.
constexpr UINT UM_LAYER_SELECTED = WM_USER + 3;
// The preview picked a layer: wParam the layer id, lParam its LayerKind.
constexpr UINT UM_PREVIEW_PICK = WM_USER + 4;
// A double click in the layer list's view: open the selected layer's editor. wParam, lParam 0.
constexpr UINT UM_LAYER_OPEN = WM_USER + 5;
// A dragged row was dropped: wParam the drop target's id, lParam the dragged row's id (both
// as they were before the move). CImageScrollList::IsDropAfterLast tells a drop below the
// last row from a drop before the target.
constexpr UINT UM_LAYER_MOVED = WM_USER + 6;
// An eye icon was clicked: wParam the layer id, lParam the new visible flag (0 or 1).
constexpr UINT UM_LAYER_VISIBILITY = WM_USER + 9;

static_assert(UM_LAYER_SELECTED == 1027 && UM_PREVIEW_PICK == 1028 && UM_LAYER_OPEN == 1029 &&
              UM_LAYER_MOVED == 1030 && UM_LAYER_VISIBILITY == 1033);
