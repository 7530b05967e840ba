#include "camera_devices.h"

#include <functional>

using Microsoft::WRL::ComPtr;

namespace vexlo::devices {

namespace {

std::optional<std::wstring> ReadText(IPropertyBag* bag, const wchar_t* property) {
  VARIANT value;
  VariantInit(&value);
  std::optional<std::wstring> text;
  if (SUCCEEDED(bag->Read(property, &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal)
    text.emplace(value.bstrVal, SysStringLen(value.bstrVal));
  VariantClear(&value);
  return text;
}

// Calls VISIT with every video input device that has a name, in enumeration order, until
// VISIT returns false.
void ForEachVideoDevice(ICreateDevEnum* devices,
                        const std::function<bool(IMoniker*, const std::wstring&)>& visit) {
  if (!devices) return;
  ComPtr<IEnumMoniker> monikers;
  // S_FALSE: the category is empty, and no enumerator is returned.
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) != S_OK ||
      !monikers)
    return;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) continue;
    const std::optional<std::wstring> name =
        DeviceName(ReadText(bag.Get(), L"Description"), ReadText(bag.Get(), L"FriendlyName"));
    if (name && !visit(moniker.Get(), *name)) return;
  }
}

}  // namespace

std::optional<std::wstring> DeviceName(const std::optional<std::wstring>& description,
                                       const std::optional<std::wstring>& friendlyName) {
  if (description && !description->empty()) return description;
  if (friendlyName && !friendlyName->empty()) return friendlyName;
  return std::nullopt;
}

bool IsListedCamera(const std::wstring& name) { return name != kVirtualCameraName; }

ComPtr<ICreateDevEnum> CreateDeviceEnumerator() {
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&devices))))
    return nullptr;
  return devices;
}

std::vector<std::wstring> ListCameras(ICreateDevEnum* devices) {
  std::vector<std::wstring> cameras;
  ForEachVideoDevice(devices, [&](IMoniker*, const std::wstring& name) {
    if (IsListedCamera(name)) cameras.push_back(name);
    return true;
  });
  return cameras;
}

ComPtr<IBaseFilter> AddDeviceByName(const std::wstring& name, IFilterGraph* graph) {
  ComPtr<IBaseFilter> filter;
  if (!graph) return filter;
  ForEachVideoDevice(CreateDeviceEnumerator().Get(), [&](IMoniker* moniker,
                                                         const std::wstring& deviceName) {
    if (deviceName != name) return true;
    if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&filter))) ||
        FAILED(graph->AddFilter(filter.Get(), name.c_str())))
      filter.Reset();
    return false;
  });
  return filter;
}

}  // namespace vexlo::devices
