#include "show_desktop.h"

#include "zelt.h"

namespace vexlo::mainwin {

bool RegisterShowDesktopHotKey(HWND window) {
  // MOD_NOREPEAT: a held key switches once.
  return RegisterHotKey(window, kShowDesktopHotKeyId, kShowDesktopModifiers | MOD_NOREPEAT,
                        kShowDesktopKey) != FALSE;
}

bool ShowsDesktop() { return sg_ProcStats.ShowDesktop != 0; }

bool ToggleShowDesktop() {
  const bool showDesktop = !ShowsDesktop();
  sg_ProcStats.ShowDesktop = showDesktop ? 1 : 0;
  return showDesktop;
}

}  // namespace vexlo::mainwin
