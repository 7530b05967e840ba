#pragma once
// Where the main window opens the text, image and channel dialogs: one function per dialog.
// Each runs its dialog modally over PARENT and sends the dialog's command itself (through a
// CommandSender), then reports what happened. dialog_entries_default.cpp gives definitions
// that open nothing, for builds without the dialogs.

#include <cstdint>

#include "command_channel.h"
#include "layer_records.h"

class CWnd;

namespace vexlo::mainwin {

// An add dialog's outcome: accepted is true when the user confirmed; then status tells how
// the add command went, and on Sent the record is the filter's reply with the new id.
template <class Record>
struct AddDialogResult {
  bool accepted = false;
  SendStatus status = SendStatus::NotOpen;
  int32_t newId = -1;
  Record record{};
};

// Add mode: the dialog sends AddText with the new layer.
AddDialogResult<TextLayerInfo> RunAddTextDialog(CWnd* parent);
// Edit mode for an existing text layer: LAYER holds the layer's current record (its id
// included); the dialog sends UpdateText with it. True when the user confirmed.
bool RunEditTextDialog(CWnd* parent, TextLayerInfo& layer);
// The dialog sends AddImage with the new layer.
AddDialogResult<ImageLayerInfo> RunAddImageDialog(CWnd* parent);

void RunChannelDialog(CWnd* parent);

}  // namespace vexlo::mainwin
