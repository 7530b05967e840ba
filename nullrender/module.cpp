// voidrend.ax: the module's factory table, registration data and exports.

#include <windows.h>
#include <dshow.h>

#include "ds_base.h"
#include "ds_module_exports.h"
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

DS_DEFINE_MODULE_EXPORTS(g_Templates)
