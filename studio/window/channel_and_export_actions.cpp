#include "channel_and_export_actions.h"

#include "audio_capture_devices.h"
#include "export_encoder_profile.h"
#include "settings.h"

namespace vexlo::mainwin {

void ChannelAndExportActions::OpenChannelDialog() {
  const PopupHold hold = popups_.HoldIfClosed(Popup::ChannelDialog);
  if (!hold) return;
  RunChannelDialog(parent_, channel_);
}

void ChannelAndExportActions::Export(int outputSizeIndex) {
  exporting::ExportChoice choice;
  if (outputSizeIndex >= 0)
    choice.outputSize = settings::OutputResolutionFromSetting(static_cast<DWORD>(outputSizeIndex));
  choice.rtmpUrl = channel_.currentUrl;
  choice.streamName = channel_.currentKey;
  choice.audioDevice = exporting::ExportAudioDeviceName(audio_.LastActiveName(audio::EndpointClass::StereoMix));
  exporting::RunEncoderProfileExport(parent_, choice);
  channel_.currentKey = choice.streamName;  // an empty name became "stream"
}

}  // namespace vexlo::mainwin
