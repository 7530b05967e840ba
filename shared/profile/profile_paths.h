#pragma once
// Where profile files live and the rules for their names.

#include <windows.h>

#include <string>

#include "layer_records.h"
#include "settings_registry.h"

namespace vexlo {

inline constexpr const wchar_t* kSettingsKey = settings::kKeyPath;
inline constexpr wchar_t kCurrentProfileValue[] = L"Current Profile";
inline constexpr wchar_t kDefaultProfileName[] = L"profile.pro";
inline constexpr wchar_t kTemporaryProfileName[] = L"Tempprofile";

// Directory of a module (nullptr: the program), without a trailing backslash.
std::wstring ModuleDirectory(HMODULE module);

// "profile.pro" in DIRECTORY (the program's for the studio, the filter module's for a filter).
std::wstring DefaultProfilePath(const std::wstring& directory);

// "Tempprofile" in the studio program's DIRECTORY.
std::wstring TemporaryProfilePath(const std::wstring& directory);

// "Profile%Y%m%d%H%M%S.pro" for the local time NOW.
std::wstring SuggestedProfileName(const SYSTEMTIME& now);

// The load dialog accepts a path only when its first ".pro" (exact case) is its last four
// characters.
bool IsProfilePathAccepted(const std::wstring& path);

// "Current Profile" under HKLM, read into 262 characters: a value that does not fit, is not
// a string or is empty counts as missing (false).
bool ReadCurrentProfilePath(std::wstring& path);

// Stores PATH as "Current Profile", creating the key when needed. False when it failed.
bool StoreCurrentProfilePath(const std::wstring& path);

// The current profile's path, or the default profile in DEFAULTDIRECTORY.
std::wstring CurrentProfilePath(const std::wstring& defaultDirectory);

// The LoadProfile record for PATH, zero-terminated in a zeroed field; false when the path
// does not fit.
bool MakeLoadProfileArgs(const std::wstring& path, LoadProfileArgs& args);

}  // namespace vexlo
