#pragma once
// The system's audio devices as the encoder profile needs them: the audio capture devices
// DirectShow lists, the stereo-mix endpoint of Core Audio, and the device name the profile
// writes for it (audio_device_choice.h).

#include <optional>
#include <string>
#include <vector>

namespace vexlo::exporting {

// The "FriendlyName" of every audio input device of the system device enumerator, in
// enumeration order; empty when there is none or the enumerator is missing.
std::vector<std::wstring> ListAudioCaptureDevices();

// The friendly name of the last active capture endpoint whose name marks a stereo mix
// (vexlo::audio::IsOfClass); nothing when there is none.
std::optional<std::wstring> FindStereoMixEndpointName();

// The audio device the profile names: ChooseAudioDevice of the stereo-mix endpoint among the
// listed capture devices; empty when the system has no stereo-mix endpoint.
std::wstring ExportAudioDeviceName();

}  // namespace vexlo::exporting
