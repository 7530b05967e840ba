#include "settings.h"

#include "secret_protection.h"
#include "settings_registry.h"

namespace vexlo::settings {

namespace {

// A protected key of at most 261 characters makes a blob far below this.
constexpr DWORD kMaxStoredKeyBytes = 4096;

struct ChannelValues {
  const wchar_t* url;
  const wchar_t* key;
};

ChannelValues ValuesOf(Channel channel) {
  switch (channel) {
    case Channel::UStream:
      return {L"UStream Channel Url", L"UStream Channel Key"};
    case Channel::Customize:
      return {L"Customize Channel Url", L"Customize Channel Key"};
    case Channel::Twitch:
      break;
  }
  return {L"Twitch Channel Url", L"Twitch Channel Key"};
}

std::optional<std::wstring> DecodeBytes(const std::vector<BYTE>& bytes) {
  return DecodeSettingString(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size());
}

}  // namespace

bool EncoderCheckDone() { return ReadDword(kHaveCheckFme, 0) == 1; }

bool MarkEncoderCheckDone() { return WriteDword(kHaveCheckFme, 1); }

COLORREF TextColour() { return ReadDword(kTextColour, kDefaultTextColour, kTextColourWithoutKey); }

bool StoreTextColour(COLORREF colour) { return WriteDword(kTextColour, colour); }

DWORD OutputResolutionSetting() {
  return ReadDword(kOutputResolutionSetting, static_cast<DWORD>(kOutputSizes.front().id),
                   kNoOutputResolution);
}

bool StoreOutputResolution(OutputResolution resolution) {
  return WriteDword(kOutputResolutionSetting, static_cast<DWORD>(resolution));
}

DWORD ChannelSetting() { return ReadDword(kChannel, static_cast<DWORD>(Channel::Twitch)); }

bool StoreChannel(Channel channel) { return WriteDword(kChannel, static_cast<DWORD>(channel)); }

const wchar_t* ChannelUrlValue(Channel channel) { return ValuesOf(channel).url; }

const wchar_t* ChannelKeyValue(Channel channel) { return ValuesOf(channel).key; }

std::wstring ChannelUrl(Channel channel) {
  return ReadString(ChannelUrlValue(channel)).value_or(std::wstring());
}

std::optional<std::wstring> StoredChannelUrl(Channel channel) {
  return ReadString(ChannelUrlValue(channel));
}

bool StoreChannelUrl(Channel channel, const std::wstring& url) {
  return WriteString(ChannelUrlValue(channel), url);
}

std::wstring ChannelKey(Channel channel) { return StoredChannelKey(channel).value_or(std::wstring()); }

std::optional<std::wstring> StoredChannelKey(Channel channel) {
  const wchar_t* name = ChannelKeyValue(channel);
  const std::optional<RawValue> stored = ReadRaw(name, kMaxStoredKeyBytes);
  if (!stored) return std::nullopt;
  std::optional<std::wstring> key;
  if (stored->type == REG_BINARY) {
    std::optional<std::wstring> opened = UnprotectSecret(stored->bytes, name);
    // The opened key obeys the same 262-character rule as every other string setting.
    if (opened) {
      key = DecodeSettingString(opened->data(), opened->size() * sizeof(wchar_t));
      SecureZeroMemory(opened->data(), opened->size() * sizeof(wchar_t));
    }
  } else if (stored->type == REG_SZ) {
    // Written in the clear by an older studio or by hand; read, re-protected at the next OK.
    key = DecodeBytes(stored->bytes);
  }
  return key;
}

bool StoreChannelKey(Channel channel, const std::wstring& key) {
  const wchar_t* name = ChannelKeyValue(channel);
  const std::optional<std::vector<BYTE>> blob = ProtectSecret(key, name);
  if (!blob) return false;
  return WriteRaw(name, REG_BINARY, blob->data(), static_cast<DWORD>(blob->size()));
}

}  // namespace vexlo::settings
