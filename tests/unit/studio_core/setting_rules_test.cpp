// Settings rules that need no registry: strings read into 262 characters, the output
// resolution buttons, the channel value names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings.h"
#include "settings_registry.h"

namespace vexlo::settings {
namespace {

TEST(SettingRules, StringsFitInto262CharactersWithTheirZero) {
  struct Case {
    size_t chars;
    bool zero;  // stored with its terminating zero
    bool readable;
  };
  const Case cases[] = {{1, true, true},     {200, true, true},   {261, true, true},
                        {261, false, true},  {262, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chars << " chars, zero " << c.zero);
    std::vector<wchar_t> buffer(kStringChars, L'\0');
    for (size_t i = 0; i < c.chars; ++i) buffer[i] = static_cast<wchar_t>(L'a' + i % 26);
    const size_t bytes = (c.chars + (c.zero ? 1 : 0)) * sizeof(wchar_t);
    const std::optional<std::wstring> text = DecodeSettingString(buffer.data(), bytes);
    ASSERT_EQ(text.has_value(), c.readable);
    if (c.readable) {
      EXPECT_EQ(*text, std::wstring(buffer.data(), c.chars));
    }
  }
  const wchar_t inner[] = L"ab\0cd";
  EXPECT_EQ(DecodeSettingString(inner, sizeof(inner)), L"ab");
}

TEST(SettingRules, OnlyValuesZeroToThreeSelectAResolution) {
  const std::pair<DWORD, std::optional<OutputResolution>> cases[] = {
      {0, OutputResolution::P1080}, {1, OutputResolution::P720}, {2, OutputResolution::P480},
      {3, OutputResolution::P360},  {4, std::nullopt},           {7, std::nullopt},
      {kNoOutputResolution, std::nullopt}};
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(OutputResolutionFromSetting(value), expected) << value;
}

TEST(SettingRules, EachChannelHasItsUrlAndKeyValue) {
  const struct {
    Channel channel;
    const wchar_t* url;
    const wchar_t* key;
  } cases[] = {
      {Channel::Twitch, L"Twitch Channel Url", L"Twitch Channel Key"},
      {Channel::UStream, L"UStream Channel Url", L"UStream Channel Key"},
      {Channel::Customize, L"Customize Channel Url", L"Customize Channel Key"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(ChannelUrlValue(c.channel), c.url);
    EXPECT_STREQ(ChannelKeyValue(c.channel), c.key);
  }
}

}  // namespace
}  // namespace vexlo::settings
