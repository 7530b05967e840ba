#include "ds_registration.h"

#include <cwchar>

#include "ds_factory.h"
#include "scoped_handle.h"

namespace {

HRESULT FromWin32(LONG error) { return HRESULT_FROM_WIN32(static_cast<DWORD>(error)); }

// "CLSID\{...}"
void ClassKeyName(REFCLSID clsid, WCHAR (&name)[64]) {
  WCHAR text[40] = {};
  StringFromGUID2(clsid, text, 40);
  std::swprintf(name, 64, L"CLSID\\%ls", text);
}

HRESULT SetStringValue(HKEY key, const WCHAR* valueName, const WCHAR* text) {
  const DWORD bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(WCHAR));
  return FromWin32(RegSetValueExW(key, valueName, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(text), bytes));
}

// A mapper that does not know the filter answers with "not found" in one of these forms.
bool IsNotRegistered(HRESULT hr) {
  return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
         hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) || hr == VFW_E_NOT_FOUND;
}

HRESULT RegisterWithMapper2(IFilterMapper2* mapper, const AMOVIESETUP_FILTER& setup,
                            bool doRegister) {
  const CLSID* category = setup.clsCategory ? setup.clsCategory : &CLSID_LegacyAmFilterCategory;
  HRESULT hr = mapper->UnregisterFilter(category, nullptr, *setup.clsID);
  if (IsNotRegistered(hr)) hr = S_OK;
  if (!doRegister) return hr;

  REGFILTER2 data{};
  data.dwVersion = 1;
  data.dwMerit = setup.dwMerit;
  data.cPins = setup.nPins;
  data.rgPins = setup.lpPin;
  return mapper->RegisterFilter(*setup.clsID, setup.strName, nullptr, category, nullptr,
                                &data);
}

HRESULT RegisterWithMapper1(IFilterMapper* mapper, const AMOVIESETUP_FILTER& setup,
                            bool doRegister) {
  HRESULT hr = mapper->UnregisterFilter(*setup.clsID);
  if (IsNotRegistered(hr)) hr = S_OK;
  if (!doRegister) return hr;

  hr = mapper->RegisterFilter(*setup.clsID, setup.strName, setup.dwMerit);
  for (UINT p = 0; SUCCEEDED(hr) && p < setup.nPins; ++p) {
    const AMOVIESETUP_PIN& pin = setup.lpPin[p];
    hr = mapper->RegisterPin(*setup.clsID, pin.strName, pin.bRendered, pin.bOutput, pin.bZero,
                             pin.bMany,
                             pin.clsConnectsToFilter ? *pin.clsConnectsToFilter : GUID_NULL,
                             pin.strConnectsToPin);
    for (UINT t = 0; SUCCEEDED(hr) && t < pin.nMediaTypes; ++t) {
      const AMOVIESETUP_MEDIATYPE& type = pin.lpMediaType[t];
      hr = mapper->RegisterPinType(*setup.clsID, pin.strName,
                                   type.clsMajorType ? *type.clsMajorType : GUID_NULL,
                                   type.clsMinorType ? *type.clsMinorType : GUID_NULL);
    }
  }
  if (FAILED(hr)) mapper->UnregisterFilter(*setup.clsID);
  return hr;
}

}  // namespace

HRESULT DsModulePath(WCHAR* path, DWORD capacity) {
  const DWORD length = GetModuleFileNameW(DsModuleInstance(), path, capacity);
  if (length == 0) return FromWin32(static_cast<LONG>(GetLastError()));
  if (length >= capacity) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  return S_OK;
}

HRESULT DsRegisterServer(REFCLSID clsid, const WCHAR* name, const WCHAR* modulePath,
                         const WCHAR* threadingModel) {
  WCHAR keyName[64];
  ClassKeyName(clsid, keyName);
  vexlo::win::UniqueRegistryKey classKey;
  HRESULT hr = FromWin32(RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName, 0, nullptr, 0,
                                         KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr,
                                         classKey.Receive(), nullptr));
  if (FAILED(hr)) return hr;
  hr = SetStringValue(classKey.Get(), nullptr, name);
  vexlo::win::UniqueRegistryKey serverKey;
  if (SUCCEEDED(hr)) {
    hr = FromWin32(RegCreateKeyExW(classKey.Get(), L"InprocServer32", 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, serverKey.Receive(), nullptr));
  }
  if (SUCCEEDED(hr)) hr = SetStringValue(serverKey.Get(), nullptr, modulePath);
  if (SUCCEEDED(hr)) hr = SetStringValue(serverKey.Get(), L"ThreadingModel", threadingModel);
  return hr;
}

HRESULT DsUnregisterServer(REFCLSID clsid) {
  WCHAR keyName[64];
  ClassKeyName(clsid, keyName);
  const LONG error = RegDeleteTreeW(HKEY_CLASSES_ROOT, keyName);
  if (error == ERROR_FILE_NOT_FOUND) return S_OK;
  return FromWin32(error);
}

HRESULT DsRegisterFilter(const AMOVIESETUP_FILTER& setup, bool doRegister) {
  ComPtr<IFilterMapper2> mapper2;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFilterMapper2, OutSlot(mapper2.GetAddressOf()));
  if (SUCCEEDED(hr)) return RegisterWithMapper2(mapper2.Get(), setup, doRegister);
  ComPtr<IFilterMapper> mapper;
  hr = CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper,
                        OutSlot(mapper.GetAddressOf()));
  if (FAILED(hr)) return hr;
  return RegisterWithMapper1(mapper.Get(), setup, doRegister);
}

HRESULT DsRegisterAllServers(std::span<const CFactoryTemplate> templates, bool doRegister) {
  WCHAR path[MAX_PATH];
  HRESULT hr = DsModulePath(path, MAX_PATH);
  if (FAILED(hr)) return hr;

  if (doRegister) {
    for (const CFactoryTemplate& entry : templates) {
      hr = DsRegisterServer(*entry.m_ClsID, entry.m_Name, path);
      if (FAILED(hr)) return hr;
    }
  }

  // Only undo an initialisation that this call made: a caller in another apartment gets
  // RPC_E_CHANGED_MODE and keeps its own.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  for (const CFactoryTemplate& entry : templates) {
    if (!entry.m_pAMovieSetup_Filter) continue;
    hr = DsRegisterFilter(*entry.m_pAMovieSetup_Filter, doRegister);
    if (FAILED(hr)) break;
  }
  CoFreeUnusedLibraries();
  if (SUCCEEDED(init)) CoUninitialize();

  if (!doRegister && SUCCEEDED(hr)) {
    for (const CFactoryTemplate& entry : templates) {
      const HRESULT removed = DsUnregisterServer(*entry.m_ClsID);
      if (FAILED(removed)) hr = removed;
    }
  }
  return hr;
}
