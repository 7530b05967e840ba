#pragma once
// The system's audio devices as the encoder profile needs them: the audio capture devices
// DirectShow lists, and the device name the profile writes for the stereo-mix endpoint
// (audio_device_choice.h), which the studio's one view of the Core Audio endpoints finds
// (vexlo::audio::CaptureEndpoints::LastActiveName).

#include <optional>
#include <string>
#include <vector>

namespace vexlo::exporting {

// The "FriendlyName" of every audio input device of the system device enumerator, in
// enumeration order; empty when there is none or the enumerator is missing.
std::vector<std::wstring> ListAudioCaptureDevices();

// The audio device the profile names: ChooseAudioDevice of STEREOMIXENDPOINT (the friendly
// name of the last active stereo-mix endpoint) among the listed capture devices; empty when
// the system has no stereo-mix endpoint.
std::wstring ExportAudioDeviceName(const std::optional<std::wstring>& stereoMixEndpoint);

}  // namespace vexlo::exporting
