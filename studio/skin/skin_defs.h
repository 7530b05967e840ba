#pragma once
// What every skinned control and window shares: the messages controls send their owners,
// the caption colours and the fonts (with their fallback when a family is not installed).

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <memory>

// Sent (synchronously) by a windowless control to its owner: wParam the control id.
constexpr UINT UM_SKIN_CLICK = WM_USER + 1;
// Sent to a window to recompose its whole surface.
constexpr UINT UM_SKIN_REDRAW = WM_USER + 2;
// A combo box's selection changed.
constexpr UINT UM_SKIN_SELCHANGE = WM_USER + 113;
// A scroll bar moved: wParam the position 0-1000.
constexpr UINT UM_SKIN_SCROLLPOS = WM_USER + 114;

constexpr Gdiplus::ARGB kSkinButtonCaptionColor = 0xFFDDECEC;
constexpr BYTE kSkinDisabledCaptionAlpha = 100;
constexpr Gdiplus::ARGB kSkinCheckLabelCheckedColor = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kSkinCheckLabelUncheckedColor = 0x64FFFFFF;

// The families the skin asks for by name. "Zekton Rg" is never shipped: it is used when a
// machine happens to have it; everywhere else the fallback applies.
inline constexpr wchar_t kSkinCaptionFamily[] = L"Zekton Rg";
inline constexpr wchar_t kSkinLabelFamily[] = L"Arial";

// A GDI+ font of family; when the family is not installed, the system's generic sans-serif
// family at the same size, style and unit, and failing that the first installed of a few
// free sans-serif families. Never null; a font that could not be made draws nothing.
std::unique_ptr<Gdiplus::Font> MakeSkinFont(const wchar_t* family, Gdiplus::REAL size, INT style,
                                            Gdiplus::Unit unit);

// Whether desktop composition was switched off: the initial toggle state of every skinned
// button with a toggle mark. Set at start-up and by the settings menu.
bool IsDesktopCompositionDisabledFlag();
void SetDesktopCompositionDisabledFlag(bool disabled);
