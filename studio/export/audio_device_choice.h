#pragma once
// Which audio capture device the encoder profile names. The encoder opens its audio device
// by its DirectShow name (the system device enumerator's audio input category), and
// DirectShow, like the wave API below it, cuts device names to 31 characters: the
// stereo-mix endpoint "Stereo Mix (Realtek High Definition Audio)" is listed there as
// "Stereo Mix (Realtek High Defini". The profile must carry the listed name, or the encoder
// finds no such device.

#include <string>
#include <vector>

namespace vexlo::exporting {

// Characters a DirectShow audio capture device name keeps of its endpoint's name.
inline constexpr size_t kCaptureDeviceNameChars = 31;

// ENDPOINT cut to the characters a capture device name keeps (never ending in half of a
// surrogate pair).
std::wstring CaptureDeviceNameOf(const std::wstring& endpoint);

// The name to write for the stereo-mix endpoint ENDPOINT, given the audio capture devices
// the system lists (in enumeration order): the first device named exactly like the endpoint,
// else the first named like the endpoint's cut name (both compared without regard to
// case; the device's own spelling is returned); when none matches, the cut name. Empty
// when there is no endpoint.
std::wstring ChooseAudioDevice(const std::wstring& endpoint,
                               const std::vector<std::wstring>& captureDevices);

}  // namespace vexlo::exporting
