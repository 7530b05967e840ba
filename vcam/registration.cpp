#include "registration.h"

#include <dshow.h>

#include "ds_base.h"
#include "push_source.h"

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
  IFilterMapper2* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFilterMapper2, reinterpret_cast<void**>(&mapper));
  if (FAILED(hr)) return hr;
  if (doRegister) {
    REGFILTER2 data{};
    data.dwVersion = 1;
    data.dwMerit = kMerit;
    data.cPins = 1;
    data.rgPins = kPins;
    hr = mapper->RegisterFilter(CLSID_VexloVirtualCam, kFriendlyName, nullptr,
                                &CLSID_VideoInputDeviceCategory, nullptr, &data);
  } else {
    hr = mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, nullptr,
                                  CLSID_VexloVirtualCam);
    if (SUCCEEDED(hr)) DsUnregisterServer(CLSID_VexloVirtualCam);  // errors ignored
  }
  mapper->Release();
  return hr;
}

}  // namespace

HRESULT RegisterVirtualCam(bool doRegister) {
  WCHAR path[MAX_PATH];
  HRESULT hr = DsModulePath(path, MAX_PATH);
  if (FAILED(hr)) return hr;

  // Only undo an initialisation that this call made.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (doRegister) hr = DsRegisterServer(CLSID_VexloVirtualCam, kFriendlyName, path, L"Both");
  if (SUCCEEDED(hr)) hr = WithMapper(doRegister);
  CoFreeUnusedLibraries();
  if (SUCCEEDED(init)) CoUninitialize();
  return hr;
}

}  // namespace vcam
