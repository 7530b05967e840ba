#pragma once
// Small GDI and GDI+ helpers shared by the text and image layers.

#include <windows.h>
#include <objidl.h>  // PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <memory>

namespace vcam {

// The font of a text layer: the face name at size points, regular; the generic sans-serif
// family when the face is not installed or its font cannot be made. Null when neither
// exists (a prefix or system without a sans-serif family): such a text draws nothing.
std::unique_ptr<Gdiplus::Font> MakeTextFont(const wchar_t* faceName, float size);
// Solid brush of a colour reference at the text opacity.
std::unique_ptr<Gdiplus::Brush> MakeTextBrush(COLORREF colour);

}  // namespace vcam
