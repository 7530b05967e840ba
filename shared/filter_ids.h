#pragma once
// The class identifiers of the system's three DirectShow filters and the name under which
// capture programs list the virtual camera. The studio builds its graphs from these, the
// modules register themselves under them; neither needs the other's headers.

#include <windows.h>

namespace vexlo {

// zelt_vcs.ax, the virtual camera: {881B423A-663D-4555-8E07-A7887E7B3B61}.
inline constexpr CLSID kVirtualCamClsid = {
    0x881b423a, 0x663d, 0x4555, {0x8e, 0x07, 0xa7, 0x88, 0x7e, 0x7b, 0x3b, 0x61}};
// Its friendly name in the video input device category.
inline constexpr wchar_t kVirtualCamName[] = L"Vexlo Streaming VirtualCam";

// voidrend.ax, the null renderer: {CF1663CF-839C-4D7F-8C11-E94FBFDD5949}.
inline constexpr CLSID kNullRendererClsid = {
    0xcf1663cf, 0x839c, 0x4d7f, {0x8c, 0x11, 0xe9, 0x4f, 0xbf, 0xdd, 0x59, 0x49}};

// viewgrab.ax, the camera capture filter: {EC7AE514-C493-4385-869A-8BBFBAC709C9}.
inline constexpr CLSID kCameraCaptureClsid = {
    0xec7ae514, 0xc493, 0x4385, {0x86, 0x9a, 0x8b, 0xbf, 0xba, 0xc7, 0x09, 0xc9}};

}  // namespace vexlo
