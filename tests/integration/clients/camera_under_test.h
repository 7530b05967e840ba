#pragma once
// The video input device the client tests capture from: the virtual camera, registered by
// the test itself. VEXLO_CLIENTS_CAMERA_MODULE and VEXLO_CLIENTS_CAMERA_NAME name another
// module and device (development of the clients against a stand-in camera).

#include <windows.h>

#include <string>

namespace vexlo::test {

inline std::wstring EnvironmentOr(const wchar_t* name, const wchar_t* fallback) {
  wchar_t value[512];
  const DWORD n = GetEnvironmentVariableW(name, value, 512);
  return n > 0 && n < 512 ? std::wstring(value, n) : std::wstring(fallback);
}

inline std::wstring CameraModule() {
  return EnvironmentOr(L"VEXLO_CLIENTS_CAMERA_MODULE", L"zelt_vcs.ax");
}
inline std::wstring CameraName() {
  return EnvironmentOr(L"VEXLO_CLIENTS_CAMERA_NAME", L"Vexlo Streaming VirtualCam");
}

}  // namespace vexlo::test
