#pragma once
// The five exports of a filter module whose classes are all in one factory table and that
// registers them all through DsRegisterAllServers. Use once, at namespace scope of the
// module's own source, after the table:
//
//   const CFactoryTemplate g_Templates[] = {...};
//   DS_DEFINE_MODULE_EXPORTS(g_Templates)
//
// The module's .def file still lists DllRegisterServer, DllUnregisterServer,
// DllGetClassObject and DllCanUnloadNow.

#include "ds_factory.h"
#include "ds_registration.h"

#define DS_DEFINE_MODULE_EXPORTS(templates)                                          \
  extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {         \
    return DsDllEntry(templates, instance, reason);                                  \
  }                                                                                  \
  STDAPI DllRegisterServer() { return DsRegisterAllServers(templates, true); }       \
  STDAPI DllUnregisterServer() { return DsRegisterAllServers(templates, false); }    \
  STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {               \
    return DsGetClassObject(templates, clsid, riid, ppv);                            \
  }                                                                                  \
  STDAPI DllCanUnloadNow() { return DsCanUnloadNow(); }
