#include "registration.h"

#include <dshow.h>
#include <wrl/client.h>

#include "ds_base.h"
#include "filter_ids.h"

namespace vcam {

namespace {

const AMOVIESETUP_MEDIATYPE kPinTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}};

const AMOVIESETUP_PIN kPins[] = {{
    const_cast<LPWSTR>(L"Output"),
    FALSE,       // rendered
    TRUE,        // output
    FALSE,       // zero
    FALSE,       // many
    &CLSID_NULL, // connects to any filter
    nullptr,     // connects to any pin
    1,
    kPinTypes,
}};

// Never picked by automatic graph building: capture applications choose it by name.
constexpr DWORD kMerit = MERIT_DO_NOT_USE;

HRESULT WithMapper(bool doRegister) {
  Microsoft::WRL::ComPtr<IFilterMapper2> mapper;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&mapper));
  if (FAILED(hr)) return hr;
  if (doRegister) {
    REGFILTER2 data{};
    data.dwVersion = 1;
    data.dwMerit = kMerit;
    data.cPins = 1;
    data.rgPins = kPins;
    hr = mapper->RegisterFilter(vexlo::kVirtualCamClsid, vexlo::kVirtualCamName, nullptr,
                                &CLSID_VideoInputDeviceCategory, nullptr, &data);
  } else {
    hr = mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, nullptr,
                                  vexlo::kVirtualCamClsid);
    if (SUCCEEDED(hr)) DsUnregisterServer(vexlo::kVirtualCamClsid);  // errors ignored
  }
  return hr;  // the mapper is released here, before COM is uninitialised
}

}  // namespace

HRESULT RegisterVirtualCam(bool doRegister) {
  WCHAR path[MAX_PATH];
  HRESULT hr = DsModulePath(path, MAX_PATH);
  if (FAILED(hr)) return hr;

  // Only undo an initialisation that this call made.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (doRegister)
    hr = DsRegisterServer(vexlo::kVirtualCamClsid, vexlo::kVirtualCamName, path, L"Both");
  if (SUCCEEDED(hr)) hr = WithMapper(doRegister);
  CoFreeUnusedLibraries();
  if (SUCCEEDED(init)) CoUninitialize();
  return hr;
}

}  // namespace vcam
