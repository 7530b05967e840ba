#include "profile_paths.h"

#include <cstdio>
#include <cstring>
#include <optional>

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
  const std::optional<std::wstring> stored = settings::ReadString(kCurrentProfileValue);
  if (!stored) return false;
  path = *stored;
  return true;
}

bool StoreCurrentProfilePath(const std::wstring& path) {
  return settings::WriteString(kCurrentProfileValue, path);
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
