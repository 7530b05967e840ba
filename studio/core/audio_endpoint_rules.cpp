#include "audio_endpoint_rules.h"

#include <initializer_list>

namespace vexlo::audio {

namespace {

bool ContainsAny(std::wstring_view name, std::initializer_list<std::wstring_view> parts) {
  for (std::wstring_view part : parts)
    if (name.find(part) != std::wstring_view::npos) return true;
  return false;
}

}  // namespace

bool IsOfClass(std::wstring_view name, EndpointClass cls) {
  switch (cls) {
    case EndpointClass::Microphone:
      return ContainsAny(name, {L"mic", L"麦克风", L"麥克風"});
    case EndpointClass::StereoMix:
      return ContainsAny(name, {L"Stereo Mix", L"立体混", L"立体声混",
                                L"立體聲混"});
  }
  return false;
}

std::wstring StereoMixName(std::wstring_view friendlyName) {
  const size_t end = friendlyName.find(L"Audio)");
  if (end == std::wstring_view::npos) return std::wstring();
  return std::wstring(friendlyName.substr(0, end));
}

std::wstring DisplayName(const std::optional<std::wstring>& friendlyName, std::wstring_view id) {
  std::wstring name = friendlyName ? *friendlyName : std::wstring(L"Unknown");
  name += L" (";
  name += id;
  name += L")";
  if (name.size() > kDisplayNameChars) name.resize(kDisplayNameChars);
  return name;
}

std::optional<std::wstring> EndpointGuidPart(std::wstring_view id) {
  const size_t open = id.rfind(L'{');
  const size_t close = id.rfind(L'}');
  if (open == std::wstring_view::npos || close == std::wstring_view::npos || close < open)
    return std::nullopt;
  return std::wstring(id.substr(open, close - open + 1));
}

std::wstring CaptureEndpointKeyPath(std::wstring_view guidPart) {
  return std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio\\Capture\\") +
         std::wstring(guidPart);
}

}  // namespace vexlo::audio
