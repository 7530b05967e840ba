// testcam.ax: the test camera's factory table, registration data and exports. Only tests
// register it (DllRegisterServer, or regsvr32 in a test prefix); the product never does.

#include <windows.h>
#include <dshow.h>

#include "ds_base.h"
#include "ds_module_exports.h"
#include "testcam_filter.h"

namespace {

const AMOVIESETUP_MEDIATYPE kPinTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}};

const AMOVIESETUP_PIN kPins[] = {{
    const_cast<LPWSTR>(L"Capture"),
    FALSE,  // rendered
    TRUE,   // output
    FALSE,  // zero
    FALSE,  // many
    &CLSID_NULL,
    nullptr,
    1,
    kPinTypes,
}};

// Listed with the webcams: the system device enumerator shows it under this friendly name.
const AMOVIESETUP_FILTER kSetup = {&CLSID_VexloTestCamera, L"Vexlo Test Camera",
                                   MERIT_DO_NOT_USE, 1, kPins, &CLSID_VideoInputDeviceCategory};

const CFactoryTemplate g_Templates[] = {
    {L"Vexlo Test Camera", &CLSID_VexloTestCamera, CTestCamera::CreateInstance, nullptr, &kSetup},
};

}  // namespace

DS_DEFINE_MODULE_EXPORTS(g_Templates)
