#include "profile_paths.h"

#include <cstdio>
#include <cstring>

namespace vexlo {

namespace {

std::wstring InDirectory(const std::wstring& directory, const wchar_t* name) {
  if (directory.empty()) return name;
  const wchar_t last = directory.back();
  return directory + (last == L'\\' || last == L'/' ? L"" : L"\\") + name;
}

}  // namespace

std::wstring ModuleDirectory(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring DefaultProfilePath(const std::wstring& directory) {
  return InDirectory(directory, kDefaultProfileName);
}

std::wstring TemporaryProfilePath(const std::wstring& directory) {
  return InDirectory(directory, kTemporaryProfileName);
}

std::wstring SuggestedProfileName(const SYSTEMTIME& now) {
  wchar_t name[64];
  swprintf(name, 64, L"Profile%u%02u%02u%02u%02u%02u.pro", now.wYear, now.wMonth, now.wDay,
           now.wHour, now.wMinute, now.wSecond);
  return name;
}

bool IsProfilePathAccepted(const std::wstring& path) {
  const size_t first = path.find(L".pro");
  return first != std::wstring::npos && first + 4 == path.size();
}

bool ReadCurrentProfilePath(std::wstring& path) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  wchar_t buffer[kSettingChars] = {};
  DWORD type = 0;
  DWORD bytes = sizeof(buffer);
  const LONG status = RegQueryValueExW(key, kCurrentProfileValue, nullptr, &type,
                                       reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  // A stored string need not carry its zero; one that fills the buffer has no room for it.
  const size_t chars = wcsnlen(buffer, bytes / sizeof(wchar_t));
  if (chars == 0 || chars >= kSettingChars) return false;
  path.assign(buffer, chars);
  return true;
}

bool StoreCurrentProfilePath(const std::wstring& path) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD bytes = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
  const LONG status = RegSetValueExW(key, kCurrentProfileValue, 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(path.c_str()), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

std::wstring CurrentProfilePath(const std::wstring& defaultDirectory) {
  std::wstring path;
  if (ReadCurrentProfilePath(path)) return path;
  return DefaultProfilePath(defaultDirectory);
}

bool MakeLoadProfileArgs(const std::wstring& path, LoadProfileArgs& args) {
  std::memset(&args, 0, sizeof(args));
  if (path.size() >= kMaxPathChars) return false;
  std::memcpy(args.Path, path.c_str(), path.size() * sizeof(wchar_t));
  return true;
}

}  // namespace vexlo
