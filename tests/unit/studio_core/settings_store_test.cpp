// The settings against the real registry: defaults without the key, the 262-character rule,
// and the stream keys stored protected. The system's key is saved before each test and put
// back after it.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "profile_paths.h"
#include "settings.h"
#include "settings_registry.h"

namespace vexlo::settings {
namespace {

constexpr MachineKey kParentKey{L"Software\\Korvel", kSettingsMachineKey.view};
constexpr wchar_t kKeyName[] = L"OnlineStreaming";

bool KeyExists(const MachineKey& key) { return bool(OpenMachineKey(key, KEY_READ)); }

// Deletes the system's key (in its view) with whatever it holds.
void DeleteSettingsKey() {
  if (const auto parent = OpenMachineKey(kParentKey, KEY_ALL_ACCESS))
    RegDeleteTreeW(parent.Get(), kKeyName);
}

// The values of the system's key (it has no subkeys) as they were, and whether the key and
// its parent existed.
class SavedKey {
 public:
  SavedKey()
      : parentExisted_(KeyExists(kParentKey)), keyExisted_(KeyExists(kSettingsMachineKey)) {
    const auto key = OpenMachineKey(kSettingsMachineKey, KEY_READ);
    if (!keyExisted_ || !key) return;
    for (DWORD i = 0;; ++i) {
      wchar_t name[16384];
      DWORD nameChars = 16384, type = 0, bytes = 0;
      if (RegEnumValueW(key.Get(), i, name, &nameChars, nullptr, &type, nullptr, &bytes) !=
          ERROR_SUCCESS)
        break;
      Value value{name, type, std::vector<BYTE>(bytes)};
      nameChars = 16384;
      RegEnumValueW(key.Get(), i, name, &nameChars, nullptr, &type, value.bytes.data(), &bytes);
      values_.push_back(std::move(value));
    }
  }

  void Restore() const {
    DeleteSettingsKey();
    if (!parentExisted_) {
      if (const auto software = OpenMachineKey({L"Software", kParentKey.view}, KEY_ALL_ACCESS))
        RegDeleteTreeW(software.Get(), L"Korvel");
    }
    if (!keyExisted_) return;
    const auto key = CreateMachineKey(kSettingsMachineKey, KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    for (const Value& v : values_)
      RegSetValueExW(key.Get(), v.name.c_str(), 0, v.type, v.bytes.data(),
                     static_cast<DWORD>(v.bytes.size()));
  }

 private:
  struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  bool parentExisted_;
  bool keyExisted_;
  std::vector<Value> values_;
};

std::optional<RawValue> Stored(const wchar_t* name) { return ReadRaw(name, 1 << 20); }

bool Contains(const std::vector<BYTE>& haystack, const void* needle, size_t bytes) {
  const auto* n = static_cast<const BYTE*>(needle);
  return std::search(haystack.begin(), haystack.end(), n, n + bytes) != haystack.end();
}

class SettingsStoreTest : public testing::Test {
 protected:
  // Every test starts without the system's key.
  void SetUp() override { DeleteSettingsKey(); }
  void TearDown() override { saved_.Restore(); }

  SavedKey saved_;
};

TEST_F(SettingsStoreTest, WithoutTheKeyEveryReadGivesItsDefault) {
  ASSERT_FALSE(KeyExists(kSettingsMachineKey));
  EXPECT_FALSE(EncoderCheckDone());
  EXPECT_EQ(TextColour(), kTextColourWithoutKey);
  EXPECT_EQ(OutputResolutionSetting(), kNoOutputResolution);
  EXPECT_EQ(OutputResolutionFromSetting(OutputResolutionSetting()), std::nullopt);
  EXPECT_EQ(ChannelSetting(), 0u);
  for (Channel c : {Channel::Twitch, Channel::UStream, Channel::Customize}) {
    EXPECT_EQ(ChannelUrl(c), L"");
    EXPECT_EQ(ChannelKey(c), L"");
  }
  EXPECT_EQ(CurrentProfilePath(L"C:\\Studio"), L"C:\\Studio\\profile.pro");
  EXPECT_FALSE(KeyExists(kSettingsMachineKey)) << "a reader created the key";
}

// The first start creates the key with the encoder check; the other values are still missing.
TEST_F(SettingsStoreTest, TheFirstWriteCreatesTheKeyAndMissingValuesGiveTheirDefaults) {
  ASSERT_TRUE(MarkEncoderCheckDone());
  ASSERT_TRUE(KeyExists(kSettingsMachineKey));
  EXPECT_TRUE(EncoderCheckDone());
  EXPECT_EQ(TextColour(), 14140170u);
  EXPECT_EQ(OutputResolutionFromSetting(OutputResolutionSetting()), OutputResolution::P1080);
  EXPECT_EQ(ChannelSetting(), static_cast<DWORD>(Channel::Twitch));
  EXPECT_EQ(ChannelKey(Channel::Twitch), L"");
}

TEST_F(SettingsStoreTest, DwordValuesReadBackAsWritten) {
  ASSERT_TRUE(WriteDword(kHaveCheckFme, 2));
  EXPECT_FALSE(EncoderCheckDone());  // only 1 counts
  ASSERT_TRUE(StoreTextColour(RGB(1, 2, 3)));
  EXPECT_EQ(TextColour(), RGB(1, 2, 3));
  ASSERT_TRUE(StoreChannel(Channel::Customize));
  EXPECT_EQ(ChannelSetting(), 2u);
  ASSERT_TRUE(StoreOutputResolution(OutputResolution::P480));
  EXPECT_EQ(OutputResolutionSetting(), 2u);
  // A value no button stands for is read as it is and selects none.
  ASSERT_TRUE(WriteDword(kOutputResolutionSetting, 7));
  EXPECT_EQ(OutputResolutionSetting(), 7u);
  EXPECT_EQ(OutputResolutionFromSetting(OutputResolutionSetting()), std::nullopt);
  // A value of another type counts as missing.
  ASSERT_TRUE(WriteString(kChannel, L"1"));
  EXPECT_EQ(ChannelSetting(), 0u);
}

TEST_F(SettingsStoreTest, StringsAreWrittenWithTheirZeroAndReadInto262Characters) {
  const struct {
    size_t chars;
    bool readable;
  } cases[] = {{1, true}, {200, true}, {261, true}, {262, false}, {400, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chars << " chars");
    std::wstring url(c.chars, L'u');
    ASSERT_TRUE(StoreChannelUrl(Channel::UStream, url));
    const std::optional<RawValue> stored = Stored(L"UStream Channel Url");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored->bytes.size(), (c.chars + 1) * sizeof(wchar_t));
    EXPECT_EQ(ChannelUrl(Channel::UStream), c.readable ? url : L"");
  }
}

// "Current Profile" belongs to the profile library; its reader obeys the same rule.
TEST_F(SettingsStoreTest, CurrentProfileOf200CharactersIsReadAndOf262FallsBack) {
  const std::wstring dir = L"C:\\Studio";
  const std::wstring path200 = L"C:\\" + std::wstring(193, L'p') + L".pro";
  ASSERT_EQ(path200.size(), 200u);
  ASSERT_TRUE(WriteString(kCurrentProfileValue, path200));
  EXPECT_EQ(CurrentProfilePath(dir), path200);
  EXPECT_EQ(ReadString(kCurrentProfileValue), path200);

  const std::wstring path262 = L"C:\\" + std::wstring(255, L'p') + L".pro";
  ASSERT_EQ(path262.size(), 262u);
  ASSERT_TRUE(WriteString(kCurrentProfileValue, path262));
  EXPECT_EQ(CurrentProfilePath(dir), DefaultProfilePath(dir));
  EXPECT_EQ(ReadString(kCurrentProfileValue), std::nullopt);
}

TEST_F(SettingsStoreTest, StreamKeysRoundTripProtectedAndNeverInTheClear) {
  const struct {
    Channel channel;
    std::wstring key;
  } cases[] = {
      {Channel::Twitch, L"live_123456789_AbCdEfGhIjKlMnOpQrStUvWxYz0123"},
      {Channel::UStream, L"us-Secret-Stream-Key-42"},
      {Channel::Customize, std::wstring(259, L'k')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << static_cast<int>(c.channel));
    ASSERT_TRUE(StoreChannelKey(c.channel, c.key));
    EXPECT_EQ(ChannelKey(c.channel), c.key);
    const std::optional<RawValue> stored = Stored(ChannelKeyValue(c.channel));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_BINARY));
    EXPECT_FALSE(Contains(stored->bytes, c.key.data(), c.key.size() * sizeof(wchar_t)))
        << "the key is stored as UTF-16 text";
    const std::string ascii(c.key.begin(), c.key.end());
    EXPECT_FALSE(Contains(stored->bytes, ascii.data(), ascii.size()))
        << "the key is stored as ASCII text";
  }
  // Each key stays with its own value.
  EXPECT_EQ(ChannelKey(Channel::Twitch), cases[0].key);
  EXPECT_EQ(ChannelKey(Channel::UStream), cases[1].key);
  // An empty key round-trips as empty.
  ASSERT_TRUE(StoreChannelKey(Channel::UStream, L""));
  EXPECT_EQ(ChannelKey(Channel::UStream), L"");
}

TEST_F(SettingsStoreTest, APlainStringKeyIsStillRead) {
  ASSERT_TRUE(WriteString(ChannelKeyValue(Channel::Customize), L"plain-key-value"));
  EXPECT_EQ(ChannelKey(Channel::Customize), L"plain-key-value");
  ASSERT_TRUE(WriteString(ChannelKeyValue(Channel::Customize), std::wstring(262, L'k')));
  EXPECT_EQ(ChannelKey(Channel::Customize), L"");
}

// A protected key opens only under its own value: a blob copied to another channel, or a
// damaged one, gives no key rather than garbage.
TEST_F(SettingsStoreTest, AMovedOrDamagedBlobGivesNoKey) {
  ASSERT_TRUE(StoreChannelKey(Channel::Twitch, L"twitch-key"));
  std::optional<RawValue> blob = Stored(ChannelKeyValue(Channel::Twitch));
  ASSERT_TRUE(blob);
  ASSERT_TRUE(WriteRaw(ChannelKeyValue(Channel::UStream), REG_BINARY, blob->bytes.data(),
                       static_cast<DWORD>(blob->bytes.size())));
  EXPECT_EQ(ChannelKey(Channel::UStream), L"");
  blob->bytes[blob->bytes.size() / 2] ^= 0xFF;
  ASSERT_TRUE(WriteRaw(ChannelKeyValue(Channel::Twitch), REG_BINARY, blob->bytes.data(),
                       static_cast<DWORD>(blob->bytes.size())));
  EXPECT_EQ(ChannelKey(Channel::Twitch), L"");
}

}  // namespace
}  // namespace vexlo::settings
