#pragma once
// What the three skinned dialogs here share: where they open, showing and hiding a windowed
// control with its visible flag, the message box they warn with, and dragging by any free
// spot.

#include <string>

#include "afx.h"
#include "image_wnd.h"

namespace vexlo::dialogs {

// Makes DIALOG topmost, then puts it at the parent window's top-left + OFFSET, SIZE (the
// background picture's size). Without a parent it opens at OFFSET.
void PlaceSkinnedDialog(CWnd& dialog, CWnd* parent, POINT offset, SIZE size);

// Shows or hides a composed child: its visible flag and its window together.
void ShowComposedChild(CImageWnd& control, bool visible);

// A modal message box over OWNER with the application's title and one OK button.
void ShowDialogMessage(HWND owner, const wchar_t* text);

// Answers WM_NCHITTEST for a skinned dialog: anywhere in its client area drags the window.
LRESULT DragAnywhereHitTest(HWND dialog, CPoint screenPoint, LRESULT defaultAnswer);

}  // namespace vexlo::dialogs
