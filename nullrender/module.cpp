// voidrend.ax: the module's factory table, registration data and exports.

#include <windows.h>
#include <dshow.h>

#include "ds_base.h"
#include "voidrend.h"

namespace {

const AMOVIESETUP_MEDIATYPE kPinTypes[] = {{&GUID_NULL, &GUID_NULL}};

const AMOVIESETUP_PIN kPins[] = {{
    const_cast<LPWSTR>(L"Input"),
    FALSE,       // rendered
    FALSE,       // output
    FALSE,       // zero
    FALSE,       // many
    &CLSID_NULL, // connects to any filter
    L"Output",   // connects to pin
    1,
    kPinTypes,
}};

// Never picked by automatic graph building; the studio creates it by its CLSID.
const AMOVIESETUP_FILTER kSetup = {&CLSID_Voidrend, L"ZELT_Voidrend", MERIT_DO_NOT_USE, 1, kPins};

const CFactoryTemplate g_Templates[] = {
    {L"Voidrend", &CLSID_Voidrend, CVoidrend::CreateInstance, nullptr, &kSetup},
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return DsDllEntry(g_Templates, instance, reason);
}

STDAPI DllRegisterServer() { return DsRegisterAllServers(g_Templates, true); }

STDAPI DllUnregisterServer() { return DsRegisterAllServers(g_Templates, false); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  return DsGetClassObject(g_Templates, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return DsCanUnloadNow(); }
