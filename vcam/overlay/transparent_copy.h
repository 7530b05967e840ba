#pragma once
// A colour-keyed copy built from plain GDI raster operations: pixels of the source that
// equal the key colour leave the destination as it is, all others replace it.

#include <windows.h>

namespace vcam {

// Copies the source area (sourceX, 0, sourceWidth x sourceHeight) to the destination
// rectangle (x, y, width x height), stretched when the sizes differ. Nothing happens for an
// empty rectangle or when GDI cannot make the temporary bitmaps.
void TransparentCopy(HDC destination, int x, int y, int width, int height, HDC source,
                     int sourceX, int sourceWidth, int sourceHeight, COLORREF key);

}  // namespace vcam
