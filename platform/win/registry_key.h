#pragma once
// Opening and creating registry keys into an owning handle. The caller passes the view flag
// (KEY_WOW64_32KEY / KEY_WOW64_64KEY) with the access it asks for.

#include <windows.h>

#include "scoped_handle.h"

namespace vexlo::win {

// The key, or an empty handle when it cannot be opened.
inline UniqueRegistryKey OpenRegistryKey(HKEY root, const wchar_t* path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, access, &key) != ERROR_SUCCESS) return {};
  return UniqueRegistryKey(key);
}

// The key, created with its missing parents when absent; empty when that fails.
inline UniqueRegistryKey CreateRegistryKey(HKEY root, const wchar_t* path, REGSAM access) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return {};
  return UniqueRegistryKey(key);
}

}  // namespace vexlo::win
