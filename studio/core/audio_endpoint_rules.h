#pragma once
// Rules about audio capture endpoints that need no device: the classes the studio tells
// apart by name, the stereo-mix name the encoder profile uses, the display name, and where
// an endpoint's state lies in the registry.

#include <optional>
#include <string>
#include <string_view>

namespace vexlo::audio {

enum class EndpointClass { Microphone = 0, StereoMix = 1 };

// Substring tests in exact case: "mic", "麦克风", "麥克風" make a microphone; "Stereo Mix",
// "立体混", "立体声混", "立體聲混" a stereo mix. A name may be of both classes or of none.
bool IsOfClass(std::wstring_view name, EndpointClass cls);

// The text in front of the first "Audio)"; empty when it does not occur.
std::wstring StereoMixName(std::wstring_view friendlyName);

// "%s (%s)" of the friendly name ("Unknown" when there is none) and the endpoint id, cut to
// 255 characters.
inline constexpr size_t kDisplayNameChars = 255;
std::wstring DisplayName(const std::optional<std::wstring>& friendlyName, std::wstring_view id);

// The part of an endpoint id from its last "{" to its last "}", both included; nothing when
// there is no such part.
std::optional<std::wstring> EndpointGuidPart(std::wstring_view id);

// The key under HKLM (64-bit view) that holds the endpoint's "DeviceState".
std::wstring CaptureEndpointKeyPath(std::wstring_view guidPart);

// The lines get volume and set volume print on their failures, exactly so.
inline constexpr char kCoCreateFailedLine[] = "CoCreateInstance Failed!/n";
inline constexpr char kEnumFailedLine[] = "EnumAudioEndpoints Failed!/n";
inline constexpr char kGetCountFailedLine[] = "GetCount Failed!/n";

}  // namespace vexlo::audio
