#pragma once
// Show desktop: while the capture library delivers a game's picture, the player switches the
// broadcast between the game and the desktop with a global hot key (Ctrl+Shift+D) or the
// Setting menu. The switch is the capture library's show-desktop field, which every virtual
// camera reads at each frame.

#include <windows.h>

namespace vexlo::mainwin {

inline constexpr int kShowDesktopHotKeyId = 0x5644;  // "VD"
inline constexpr UINT kShowDesktopModifiers = MOD_CONTROL | MOD_SHIFT;
inline constexpr UINT kShowDesktopKey = 'D';

// Registers the hot key for WINDOW (WM_HOTKEY with kShowDesktopHotKeyId). False when another
// program holds the same keys; the menu item still works.
bool RegisterShowDesktopHotKey(HWND window);

bool ShowsDesktop();
// Flips the switch; returns whether the desktop is shown now.
bool ToggleShowDesktop();

}  // namespace vexlo::mainwin
