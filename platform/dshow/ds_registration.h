#pragma once
// Registration of COM servers and DirectShow filters.
//
// A module registers in two places: its CLSID key under HKEY_CLASSES_ROOT (which DLL serves
// the class, and in which threading model), and the filter mapper (name, merit, pins and the
// category the filter is listed in, for graph building and the system device enumerator).

#include <windows.h>
#include <dshow.h>

#include <span>

struct CFactoryTemplate;

// Registration data of one filter for the filter mapper (version 1 of REGFILTER2).
using AMOVIESETUP_MEDIATYPE = REGPINTYPES;
using AMOVIESETUP_PIN = REGFILTERPINS;
struct AMOVIESETUP_FILTER {
  const CLSID* clsID;
  const WCHAR* strName;  // the filter's name in the mapper (the device's friendly name)
  DWORD dwMerit;
  UINT nPins;
  const AMOVIESETUP_PIN* lpPin;
  // The category the filter is listed in; null means the mapper's default category of
  // DirectShow filters (CLSID_LegacyAmFilterCategory).
  const CLSID* clsCategory = nullptr;
};

// Full path of the module that contains this code (the .ax, or the program in tests).
HRESULT DsModulePath(WCHAR* path, DWORD capacity);

// HKCR\CLSID\{clsid}: default value name, subkey InprocServer32 with the module path as
// default value and ThreadingModel. Registry errors come back as HRESULTs.
HRESULT DsRegisterServer(REFCLSID clsid, const WCHAR* name, const WCHAR* modulePath,
                         const WCHAR* threadingModel = L"Both");
// Deletes HKCR\CLSID\{clsid} with all its subkeys; S_OK when it is gone.
HRESULT DsUnregisterServer(REFCLSID clsid);

// Registers (or unregisters) a filter with the filter mapper: IFilterMapper2, or the older
// IFilterMapper when that is all there is (it knows only the default category). A filter
// that the mapper does not know is not an error when unregistering. Registering first drops
// an older entry, so registering again rewrites it. COM must be initialised.
HRESULT DsRegisterFilter(const AMOVIESETUP_FILTER& setup, bool doRegister);

// DllRegisterServer / DllUnregisterServer of a module: every entry of the factory table
// gets its CLSID key and, if it has setup data, its mapper entry. Unregistering removes the
// mapper entries first and the CLSID keys only when that went well. Initialises COM on the
// calling thread for its own use.
HRESULT DsRegisterAllServers(std::span<const CFactoryTemplate> templates, bool doRegister);
