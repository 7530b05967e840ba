#include "settings_registry.h"

namespace vexlo::settings {

namespace {

// Readers ask for read access only; writers for read, create-subkey and set-value access
// and create the key when it is missing.
win::UniqueRegistryKey KeyForReading() { return OpenMachineKey(kSettingsMachineKey, KEY_READ); }
win::UniqueRegistryKey KeyForWriting() {
  return CreateMachineKey(kSettingsMachineKey, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE);
}

}  // namespace

std::optional<std::wstring> DecodeSettingString(const wchar_t* buffer, size_t bytes) {
  const size_t available = bytes / sizeof(wchar_t);
  size_t chars = 0;
  while (chars < available && buffer[chars] != L'\0') ++chars;
  // The zero must fit into the 262 characters as well.
  if (chars == 0 || chars >= kStringChars) return std::nullopt;
  return std::wstring(buffer, chars);
}

ReadOutcome QueryDword(const wchar_t* name, DWORD& value) {
  const auto key = KeyForReading();
  if (!key) return ReadOutcome::NoKey;
  DWORD type = REG_NONE;
  DWORD data = 0;
  DWORD bytes = sizeof(data);
  if (RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data),
                       &bytes) != ERROR_SUCCESS ||
      type != REG_DWORD || bytes != sizeof(data))
    return ReadOutcome::Missing;
  value = data;
  return ReadOutcome::Found;
}

DWORD ReadDword(const wchar_t* name, DWORD whenMissing, DWORD whenNoKey) {
  DWORD value = 0;
  switch (QueryDword(name, value)) {
    case ReadOutcome::NoKey:
      return whenNoKey;
    case ReadOutcome::Missing:
      return whenMissing;
    case ReadOutcome::Found:
      break;
  }
  return value;
}

std::optional<std::wstring> ReadString(const wchar_t* name) {
  const auto key = KeyForReading();
  if (!key) return std::nullopt;
  wchar_t buffer[kStringChars] = {};
  DWORD type = REG_NONE;
  DWORD bytes = sizeof(buffer);
  // A longer value fails with ERROR_MORE_DATA and so counts as missing.
  if (RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                       &bytes) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  return DecodeSettingString(buffer, bytes);
}

bool WriteDword(const wchar_t* name, DWORD value) {
  return WriteRaw(name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

bool WriteString(const wchar_t* name, const std::wstring& text) {
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return WriteRaw(name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

std::optional<RawValue> ReadRaw(const wchar_t* name, DWORD maxBytes) {
  const auto key = KeyForReading();
  if (!key) return std::nullopt;
  RawValue value;
  DWORD bytes = 0;
  if (RegQueryValueExW(key.Get(), name, nullptr, &value.type, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      bytes > maxBytes)
    return std::nullopt;
  value.bytes.resize(bytes);
  if (RegQueryValueExW(key.Get(), name, nullptr, &value.type, value.bytes.data(), &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  value.bytes.resize(bytes);
  return value;
}

bool WriteRaw(const wchar_t* name, DWORD type, const BYTE* data, DWORD bytes) {
  const auto key = KeyForWriting();
  return key && RegSetValueExW(key.Get(), name, 0, type, data, bytes) == ERROR_SUCCESS;
}

}  // namespace vexlo::settings
