#pragma once
// The main window's screen action, up to the record it sends: the user chooses a region of
// the primary screen, and the screen layer record for AddScreen is built from it.

#include <optional>

#include "afx.h"
#include "layer_records.h"

namespace vexlo::region {

// Runs the region selection modally (owned by OWNER, or the main window when null) and
// builds the screen layer record from the chosen region with the screen size read after the
// selection (see ScreenLayerFromRegion). Nothing when the selection was cancelled (Escape,
// closing, a plain click) or could not be shown.
std::optional<ScreenLayerInfo> SelectScreenRegion(CWnd* owner);

}  // namespace vexlo::region
