#include "select_screen_region.h"

#include "fake_dlg.h"
#include "region_rules.h"

namespace vexlo::region {

std::optional<ScreenLayerInfo> SelectScreenRegion(CWnd* owner) {
  RECT region{};
  {
    CFakeDlg dialog(&region, owner);
    if (dialog.DoModal() != IDOK) return std::nullopt;
  }
  if (IsEmptyRegion(region)) return std::nullopt;
  // The screen may have changed size since the studio started: fractions of the screen as
  // it is now are what the virtual camera will map back onto it.
  const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (screen.cx <= 0 || screen.cy <= 0) return std::nullopt;
  return ScreenLayerFromRegion(region, screen);
}

}  // namespace vexlo::region
