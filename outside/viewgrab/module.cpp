// viewgrab.ax: the module's factory table, registration data and exports.

#include <windows.h>
#include <dshow.h>

#include "ds_base.h"
#include "viewgrab_filter.h"

namespace {

const AMOVIESETUP_MEDIATYPE kPinTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}};

const AMOVIESETUP_PIN kPins[] = {{
    const_cast<LPWSTR>(L"Input"),
    TRUE,         // rendered
    FALSE,        // output
    FALSE,        // zero
    FALSE,        // many
    &CLSID_NULL,  // connects to any filter
    nullptr,
    1,
    kPinTypes,
}};

// Only ever created by its CLSID behind a chosen webcam, never by automatic graph building.
const AMOVIESETUP_FILTER kSetup = {&CLSID_Viewgrab, L"Viewgrab", MERIT_DO_NOT_USE, 1, kPins};

const CFactoryTemplate g_Templates[] = {
    {L"Viewgrab", &CLSID_Viewgrab, CViewgrab::CreateInstance, nullptr, &kSetup},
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
