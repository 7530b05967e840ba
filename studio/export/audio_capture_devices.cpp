#include "audio_capture_devices.h"

#include <windows.h>
#include <dshow.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include "audio_device_choice.h"
#include "audio_endpoint_rules.h"

using Microsoft::WRL::ComPtr;

namespace vexlo::exporting {

namespace {

// PKEY_Device_FriendlyName.
constexpr PROPERTYKEY kFriendlyNameKey = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

// Joins an apartment for one look-up when the thread is in none (the studio's user-interface
// thread already is, and stays so).
class ComScope {
 public:
  ComScope() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (joined_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool joined_;
};

std::optional<std::wstring> ReadFriendlyName(IPropertyBag* bag) {
  VARIANT value;
  VariantInit(&value);
  std::optional<std::wstring> name;
  if (SUCCEEDED(bag->Read(L"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR &&
      value.bstrVal)
    name.emplace(value.bstrVal, SysStringLen(value.bstrVal));
  VariantClear(&value);
  return name;
}

std::optional<std::wstring> EndpointFriendlyName(IMMDevice* endpoint) {
  ComPtr<IPropertyStore> properties;
  if (FAILED(endpoint->OpenPropertyStore(STGM_READ, &properties))) return std::nullopt;
  PROPVARIANT value;
  PropVariantInit(&value);
  std::optional<std::wstring> name;
  if (SUCCEEDED(properties->GetValue(kFriendlyNameKey, &value)) && value.vt == VT_LPWSTR &&
      value.pwszVal)
    name.emplace(value.pwszVal);
  PropVariantClear(&value);
  return name;
}

}  // namespace

std::vector<std::wstring> ListAudioCaptureDevices() {
  ComScope com;
  std::vector<std::wstring> names;
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&devices))))
    return names;
  ComPtr<IEnumMoniker> monikers;
  // S_FALSE: the category is empty and no enumerator is returned.
  if (devices->CreateClassEnumerator(CLSID_AudioInputDeviceCategory, &monikers, 0) != S_OK ||
      !monikers)
    return names;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) continue;
    if (std::optional<std::wstring> name = ReadFriendlyName(bag.Get()); name && !name->empty())
      names.push_back(std::move(*name));
  }
  return names;
}

std::optional<std::wstring> FindStereoMixEndpointName() {
  ComScope com;
  ComPtr<IMMDeviceEnumerator> enumerator;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                              IID_PPV_ARGS(&enumerator))))
    return std::nullopt;
  ComPtr<IMMDeviceCollection> endpoints;
  if (FAILED(enumerator->EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, &endpoints)))
    return std::nullopt;
  UINT count = 0;
  if (FAILED(endpoints->GetCount(&count))) return std::nullopt;
  std::optional<std::wstring> last;
  for (UINT i = 0; i < count; ++i) {
    ComPtr<IMMDevice> endpoint;
    if (FAILED(endpoints->Item(i, &endpoint))) continue;
    std::optional<std::wstring> name = EndpointFriendlyName(endpoint.Get());
    if (name && audio::IsOfClass(*name, audio::EndpointClass::StereoMix)) last = std::move(name);
  }
  return last;
}

std::wstring ExportAudioDeviceName() {
  const std::optional<std::wstring> endpoint = FindStereoMixEndpointName();
  if (!endpoint) return {};
  return ChooseAudioDevice(*endpoint, ListAudioCaptureDevices());
}

}  // namespace vexlo::exporting
