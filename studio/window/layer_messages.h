#pragma once
// The messages the layer list and the preview send to the main window. The layer list's own
// header defines them where it is part of the build.

#include <windows.h>

#if __has_include("layer_list_messages.h")
#include "layer_list_messages.h"
#else
inline constexpr UINT UM_LAYER_SELECTED = WM_USER + 3;
inline constexpr UINT UM_PREVIEW_PICK = WM_USER + 4;
inline constexpr UINT UM_LAYER_OPEN = WM_USER + 5;
inline constexpr UINT UM_LAYER_MOVED = WM_USER + 6;
inline constexpr UINT UM_LAYER_VISIBILITY = WM_USER + 9;
#endif
