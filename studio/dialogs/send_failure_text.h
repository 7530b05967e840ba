#pragma once
// What the layer dialogs tell the user when a layer could not be handed to the virtual
// camera. The dialog stays open, so the user can try again or cancel.

#include "command_channel.h"

namespace vexlo::dialogs {

// The message for a send that did not succeed; null for SendStatus::Sent.
const wchar_t* SendFailureMessage(SendStatus status);

}  // namespace vexlo::dialogs
