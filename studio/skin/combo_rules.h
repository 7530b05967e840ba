#pragma once
// The arithmetic of the skinned combo boxes, free of windows: strict hit tests, the rows a
// list shows, the rows' rectangles, and the scroll thumb's position as a first row.

#include <windows.h>

namespace skin {

// Strictly inside: a point on any edge is outside.
bool InsideStrict(const RECT& rect, int x, int y);

// How many rows an open list shows from firstVisible on: at most maxRows, never past the
// last item.
int ShownRowCount(int itemCount, int firstVisible, int maxRows);

// The rectangle of the shown row number `shown` (0 for the top row) of a list whose control
// window spans left..right from top (parent client coordinates), one box height per row
// below the box.
RECT ComboRowRect(int windowLeft, int windowTop, int windowRight, int boxHeight, int shown);

// The item index under a point, or -1: only the shown rows are tested, strictly.
int ComboRowAt(int itemCount, int firstVisible, int maxRows, int windowLeft, int windowTop, int windowRight,
               int boxHeight, int x, int y);

// The window height of an open list.
int OpenComboHeight(const RECT& box, const RECT& list);

// The first row a scroll position 0-1000 shows in a list of visibleRows rows built for at
// most maxItems items, kept so that the last rows fill the list (never below 0).
int FirstVisibleForScroll(int position, int itemCount, int visibleRows = 5, int maxItems = 15);

// The scroll position 0-1000 that shows firstVisible at the top (the thumb's way back).
int ScrollForFirstVisible(int firstVisible, int itemCount, int visibleRows = 5, int maxItems = 15);

}  // namespace skin
