#pragma once
// The four registry operations behind every setting of the studio: read a DWORD with a
// default, read a string into 262 characters, write a DWORD, write a string. All of them
// work on the system's settings key (kSettingsMachineKey). Failures are silent by design: a read
// failure gives the caller's default, a write failure reports false and changes nothing else.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "machine_keys.h"

namespace vexlo::settings {

inline constexpr const wchar_t* kKeyPath = kSettingsMachineKey.path;
// The output size chosen in the studio's main window, a row number of kOutputSizes
// (output_sizes.h): the studio writes it, the virtual camera offers that size first and
// starts with it.
inline constexpr wchar_t kOutputResolutionSetting[] = L"Current OutPutRes";

// String settings are read into this many characters, terminating zero included.
inline constexpr DWORD kStringChars = 262;

// How a read came out: the key could not be opened, the value is missing (or unreadable,
// of another type, too long), or it was found.
enum class ReadOutcome { NoKey, Missing, Found };

// The string in a registry buffer of BYTES bytes as read into kStringChars characters. A
// string that has no room left for its terminating zero counts as missing; so does an empty
// one.
std::optional<std::wstring> DecodeSettingString(const wchar_t* buffer, size_t bytes);

// Reads a REG_DWORD value. VALUE is left alone unless the outcome is Found.
ReadOutcome QueryDword(const wchar_t* name, DWORD& value);
// The value, WHENMISSING when it is missing, WHENNOKEY when the key cannot be opened.
DWORD ReadDword(const wchar_t* name, DWORD whenMissing, DWORD whenNoKey);
inline DWORD ReadDword(const wchar_t* name, DWORD whenMissing) {
  return ReadDword(name, whenMissing, whenMissing);
}

// Reads a REG_SZ value into 262 characters; nothing when missing or too long.
std::optional<std::wstring> ReadString(const wchar_t* name);

// Writers create the key when it does not exist yet.
bool WriteDword(const wchar_t* name, DWORD value);
// Writes TEXT as REG_SZ with its terminating zero.
bool WriteString(const wchar_t* name, const std::wstring& text);

// The raw bytes and type of a value, for the protected stream keys. At most MAXBYTES bytes
// are read; a larger value counts as missing.
struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};
std::optional<RawValue> ReadRaw(const wchar_t* name, DWORD maxBytes);
bool WriteRaw(const wchar_t* name, DWORD type, const BYTE* data, DWORD bytes);

}  // namespace vexlo::settings
