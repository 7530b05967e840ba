// The main window's Export button: the encoder profile for the checked output size and the
// current channel.

#include "main_window.h"
#include "export_encoder_profile.h"
#include "audio_capture_devices.h"
#include "settings.h"

void CCastdeckDlg::ExportEncoderProfile() {
  vexlo::exporting::ExportChoice choice;
  if (m_outputSizeIndex >= 0)
    choice.outputSize = vexlo::settings::OutputResolutionFromSetting(static_cast<DWORD>(m_outputSizeIndex));
  choice.rtmpUrl = m_channel.currentUrl;
  choice.streamName = m_channel.currentKey;
  choice.audioDevice = vexlo::exporting::ExportAudioDeviceName(
      m_audio.LastActiveName(vexlo::audio::EndpointClass::StereoMix));
  vexlo::exporting::RunEncoderProfileExport(this, choice);
  m_channel.currentKey = choice.streamName;  // an empty name became "stream"
}
