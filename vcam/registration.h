#pragma once
// Self-registration of the virtual camera: its CLSID key and its entry in the video input
// device category, where capture applications find it by its friendly name.

#include <windows.h>

namespace vcam {

// DllRegisterServer (true) and DllUnregisterServer (false). Unregistering removes the
// mapper's entry first and the CLSID key only when that succeeded; the mapper's error is
// returned unchanged.
HRESULT RegisterVirtualCam(bool doRegister);

}  // namespace vcam
