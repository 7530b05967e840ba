#pragma once
// The HKEY_LOCAL_MACHINE keys the system reads and writes, each with the registry view it
// lives in. 64-bit Windows gives 32-bit programs their own view of HKLM\Software
// (Wow6432Node); every open names the view, so the shipped 32-bit programs, a 64-bit build
// and the tests all meet at the same key.

#include <windows.h>

#include "registry_key.h"

namespace vexlo {

struct MachineKey {
  const wchar_t* path;
  REGSAM view;  // KEY_WOW64_32KEY or KEY_WOW64_64KEY
};

// The studio's settings: where a 32-bit program keeps them, as the studio and the camera
// are shipped 32-bit.
inline constexpr MachineKey kSettingsMachineKey{L"Software\\Korvel\\OnlineStreaming",
                                                KEY_WOW64_32KEY};
// The encoder's product registration. The Windows Installer service writes it, and keeps
// product registrations in the native view whatever the package's bitness.
inline constexpr MachineKey kEncoderProductMachineKey{
    L"Software\\Classes\\Installer\\Products\\349E95604FDDCF44F9EE1AB3908FBB80",
    KEY_WOW64_64KEY};
// Audio capture endpoints (MMDevices): the audio service's keys, in the native view.
inline constexpr REGSAM kAudioEndpointView = KEY_WOW64_64KEY;

inline win::UniqueRegistryKey OpenMachineKey(const MachineKey& key, REGSAM access) {
  return win::OpenRegistryKey(HKEY_LOCAL_MACHINE, key.path, access | key.view);
}
inline win::UniqueRegistryKey CreateMachineKey(const MachineKey& key, REGSAM access) {
  return win::CreateRegistryKey(HKEY_LOCAL_MACHINE, key.path, access | key.view);
}

}  // namespace vexlo
