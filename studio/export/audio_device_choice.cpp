#include "audio_device_choice.h"

#include <windows.h>

namespace vexlo::exporting {

namespace {

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

std::wstring CaptureDeviceNameOf(const std::wstring& endpoint) {
  if (endpoint.size() <= kCaptureDeviceNameChars) return endpoint;
  size_t keep = kCaptureDeviceNameChars;
  if (IS_HIGH_SURROGATE(endpoint[keep - 1])) --keep;
  return endpoint.substr(0, keep);
}

std::wstring ChooseAudioDevice(const std::wstring& endpoint,
                               const std::vector<std::wstring>& captureDevices) {
  if (endpoint.empty()) return {};
  for (const std::wstring& device : captureDevices)
    if (SameName(device, endpoint)) return device;
  const std::wstring cut = CaptureDeviceNameOf(endpoint);
  for (const std::wstring& device : captureDevices)
    if (SameName(device, cut)) return device;
  return cut;
}

}  // namespace vexlo::exporting
