#include "send_failure_text.h"

namespace vexlo::dialogs {

const wchar_t* SendFailureMessage(SendStatus status) {
  switch (status) {
    case SendStatus::Sent:
      return nullptr;
    case SendStatus::NoReceiver:
      return L"The virtual camera is not running, so the layer could not be added. "
             L"Start the preview or the encoder and press OK again.";
    case SendStatus::Busy:
      return L"The virtual camera is still busy with an earlier change. "
             L"Wait a moment and press OK again.";
    case SendStatus::NoAnswer:
      return L"The virtual camera did not answer in time, so the layer was not added. "
             L"Press OK to try again.";
    case SendStatus::Refused:
      return L"The virtual camera could not make this layer in time (a picture may be "
             L"damaged or too large), so it was not added.";
    case SendStatus::Failed:
      return L"The virtual camera could not carry out the change.";
    case SendStatus::NotOpen:
      return L"The studio cannot reach the virtual camera's shared memory. "
             L"Restart the studio and try again.";
    case SendStatus::InvalidCommand:
      break;
  }
  return L"The layer could not be handed to the virtual camera.";
}

}  // namespace vexlo::dialogs
