// viewgrab.ax: the module's factory table, registration data and exports.

#include <windows.h>
#include <dshow.h>

#include "ds_base.h"
#include "ds_module_exports.h"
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

DS_DEFINE_MODULE_EXPORTS(g_Templates)
