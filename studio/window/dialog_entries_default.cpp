// The dialog entries of a build without the layer and channel dialogs: nothing opens, and
// every add reports that the user cancelled.

#include "dialog_entries.h"

namespace vexlo::mainwin {

AddDialogResult<TextLayerInfo> RunAddTextDialog(CWnd*) { return {}; }
bool RunEditTextDialog(CWnd*, TextLayerInfo&) { return false; }
AddDialogResult<ImageLayerInfo> RunAddImageDialog(CWnd*) { return {}; }
void RunChannelDialog(CWnd*) {}

}  // namespace vexlo::mainwin
