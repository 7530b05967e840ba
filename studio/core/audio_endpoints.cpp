#include "audio_endpoints.h"

#include <windows.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>

#include "machine_keys.h"

using Microsoft::WRL::ComPtr;

namespace vexlo::audio {

namespace {

// PKEY_Device_FriendlyName.
constexpr PROPERTYKEY kFriendlyNameKey = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

// Joins the multithreaded apartment for one operation and leaves it again, when the join
// succeeded (a thread already in another apartment keeps it).
class ApartmentScope {
 public:
  ApartmentScope() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ApartmentScope() {
    if (joined_) CoUninitialize();
  }
  ApartmentScope(const ApartmentScope&) = delete;
  ApartmentScope& operator=(const ApartmentScope&) = delete;

 private:
  bool joined_;
};

ComPtr<IMMDeviceCollection> CaptureEndpointsIn(DWORD states, bool report) {
  ComPtr<IMMDeviceEnumerator> enumerator;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                              IID_PPV_ARGS(&enumerator)))) {
    if (report) std::fputs(kCoCreateFailedLine, stdout);
    return nullptr;
  }
  ComPtr<IMMDeviceCollection> endpoints;
  if (FAILED(enumerator->EnumAudioEndpoints(eCapture, states, &endpoints))) {
    if (report) std::fputs(kEnumFailedLine, stdout);
    return nullptr;
  }
  return endpoints;
}

UINT CountOf(IMMDeviceCollection* endpoints, bool report) {
  UINT count = 0;
  if (!endpoints) return 0;
  if (FAILED(endpoints->GetCount(&count))) {
    if (report) std::fputs(kGetCountFailedLine, stdout);
    return 0;
  }
  return count;
}

// False when the property store cannot be opened; NAME stays empty when the friendly name
// is not a string.
bool ReadFriendlyName(IMMDevice* device, std::optional<std::wstring>& name) {
  ComPtr<IPropertyStore> store;
  if (FAILED(device->OpenPropertyStore(STGM_READ, &store))) return false;
  PROPVARIANT value;
  PropVariantInit(&value);
  if (SUCCEEDED(store->GetValue(kFriendlyNameKey, &value)) && value.vt == VT_LPWSTR &&
      value.pwszVal)
    name.emplace(value.pwszVal);
  PropVariantClear(&value);
  return true;
}

std::optional<std::wstring> IdOf(IMMDevice* device) {
  LPWSTR id = nullptr;
  if (FAILED(device->GetId(&id)) || !id) return std::nullopt;
  std::wstring text(id);
  CoTaskMemFree(id);
  return text;
}

std::optional<std::wstring> DisplayNameOf(IMMDevice* device) {
  std::optional<std::wstring> friendly;
  const std::optional<std::wstring> id = IdOf(device);
  if (!id || !ReadFriendlyName(device, friendly)) return std::nullopt;
  return DisplayName(friendly, *id);
}

ComPtr<IAudioEndpointVolume> VolumeOf(IMMDevice* device) {
  ComPtr<IAudioEndpointVolume> volume;
  if (FAILED(device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                              reinterpret_cast<void**>(volume.GetAddressOf()))))
    return nullptr;
  return volume;
}

// Writes "DeviceState" as 1 when it can be read; false otherwise.
bool EnableInRegistry(const std::wstring& guidPart) {
  const auto key = win::OpenRegistryKey(HKEY_LOCAL_MACHINE, CaptureEndpointKeyPath(guidPart).c_str(),
                                        KEY_QUERY_VALUE | KEY_SET_VALUE | kAudioEndpointView);
  if (!key) return false;
  DWORD state = 0;
  DWORD bytes = sizeof(state);
  const bool enabled = RegQueryValueExW(key.Get(), L"DeviceState", nullptr, nullptr,
                                        reinterpret_cast<BYTE*>(&state), &bytes) == ERROR_SUCCESS;
  if (enabled) {
    const DWORD active = 1;
    RegSetValueExW(key.Get(), L"DeviceState", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&active),
                   sizeof(active));
  }
  return enabled;
}

}  // namespace

bool CaptureEndpoints::Classify(const std::wstring& name, EndpointClass cls) {
  if (IsOfClass(name, EndpointClass::StereoMix)) stereoMixName_ = audio::StereoMixName(name);
  return IsOfClass(name, cls);
}

void CaptureEndpoints::EnableAll() {
  ApartmentScope apartment;
  const ComPtr<IMMDeviceCollection> endpoints =
      CaptureEndpointsIn(DEVICE_STATE_ACTIVE | DEVICE_STATE_DISABLED, false);
  const UINT count = CountOf(endpoints.Get(), false);
  for (UINT i = 0; i < count; ++i) {
    ComPtr<IMMDevice> device;
    if (FAILED(endpoints->Item(i, &device))) return;
    const std::optional<std::wstring> id = IdOf(device.Get());
    if (!DisplayNameOf(device.Get()) || !VolumeOf(device.Get()) || !id) return;
    const std::optional<std::wstring> guidPart = EndpointGuidPart(*id);
    if (!guidPart || !EnableInRegistry(*guidPart)) return;
  }
}

void CaptureEndpoints::SetMute(bool mute, EndpointClass cls) {
  ApartmentScope apartment;
  const ComPtr<IMMDeviceCollection> endpoints = CaptureEndpointsIn(DEVICE_STATE_ACTIVE, false);
  const UINT count = CountOf(endpoints.Get(), false);
  for (UINT i = 0; i < count; ++i) {
    ComPtr<IMMDevice> device;
    if (FAILED(endpoints->Item(i, &device))) return;
    const std::optional<std::wstring> name = DisplayNameOf(device.Get());
    if (!name) return;
    if (!Classify(*name, cls)) continue;
    const ComPtr<IAudioEndpointVolume> volume = VolumeOf(device.Get());
    if (!volume || FAILED(volume->SetMute(mute, nullptr))) return;
  }
}

template <class Apply>
void CaptureEndpoints::ForEachActiveOfClass(EndpointClass cls, bool report, Apply apply) {
  ApartmentScope apartment;
  const ComPtr<IMMDeviceCollection> endpoints = CaptureEndpointsIn(DEVICE_STATE_ACTIVE, report);
  const UINT count = CountOf(endpoints.Get(), report);
  for (UINT i = 0; i < count; ++i) {
    ComPtr<IMMDevice> device;
    std::optional<std::wstring> name;
    if (FAILED(endpoints->Item(i, &device)) || !ReadFriendlyName(device.Get(), name) || !name ||
        !Classify(*name, cls))
      continue;
    apply(device.Get(), *name);
  }
}

std::optional<float> CaptureEndpoints::GetVolume(EndpointClass cls) {
  std::optional<float> last;
  ForEachActiveOfClass(cls, true, [&](IMMDevice* device, const std::wstring&) {
    float level = 0;
    const ComPtr<IAudioEndpointVolume> volume = VolumeOf(device);
    if (volume && SUCCEEDED(volume->GetMasterVolumeLevelScalar(&level))) last = level;
  });
  return last;
}

void CaptureEndpoints::SetVolume(float level, EndpointClass cls) {
  const float clamped = std::clamp(level, 0.0f, 1.0f);
  ForEachActiveOfClass(cls, true, [&](IMMDevice* device, const std::wstring&) {
    if (const ComPtr<IAudioEndpointVolume> volume = VolumeOf(device))
      volume->SetMasterVolumeLevelScalar(clamped, nullptr);
  });
}

std::optional<std::wstring> CaptureEndpoints::LastActiveName(EndpointClass cls) {
  std::optional<std::wstring> last;
  ForEachActiveOfClass(cls, false,
                       [&](IMMDevice*, const std::wstring& name) { last = name; });
  return last;
}

}  // namespace vexlo::audio
