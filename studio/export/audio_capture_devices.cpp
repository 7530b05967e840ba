#include "audio_capture_devices.h"

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include "audio_device_choice.h"

using Microsoft::WRL::ComPtr;

namespace vexlo::exporting {

namespace {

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

std::wstring ExportAudioDeviceName(const std::optional<std::wstring>& stereoMixEndpoint) {
  if (!stereoMixEndpoint) return {};
  return ChooseAudioDevice(*stereoMixEndpoint, ListAudioCaptureDevices());
}

}  // namespace vexlo::exporting
