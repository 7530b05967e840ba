#pragma once
// Video capture devices as the system device enumerator lists them: the camera list offered
// for camera layers, and the creation of a device's filter by its name.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <optional>
#include <string>
#include <vector>

#include "filter_ids.h"

namespace vexlo::devices {

// Our own virtual camera is a video input device too, but never a camera layer's source.
inline constexpr const auto& kVirtualCameraName = kVirtualCamName;

// A device's name: its "Description" when that could be read, else its "FriendlyName";
// nothing when it has neither (or only empty ones).
std::optional<std::wstring> DeviceName(const std::optional<std::wstring>& description,
                                       const std::optional<std::wstring>& friendlyName);

// Whether a device of that name belongs in the camera list (exact, case-sensitive).
bool IsListedCamera(const std::wstring& name);

// The system device enumerator; null when it cannot be created.
Microsoft::WRL::ComPtr<ICreateDevEnum> CreateDeviceEnumerator();

// The names of the video input devices in enumeration order, without the virtual camera.
// Empty when the enumerator is null or the category cannot be enumerated.
std::vector<std::wstring> ListCameras(ICreateDevEnum* devices);

// Creates the first video input device whose name equals NAME and adds it to GRAPH under
// that name. Null when no device matches or the first match cannot be created or added.
Microsoft::WRL::ComPtr<IBaseFilter> AddDeviceByName(const std::wstring& name, IFilterGraph* graph);

}  // namespace vexlo::devices
