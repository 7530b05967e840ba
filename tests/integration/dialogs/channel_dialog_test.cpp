// The channel dialog in dialog_host against the real registry (the settings key of the
// 32-bit view), driven with real clicks.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "channel_rules.h"
#include "dialog_driver.h"
#include "dialog_robot.h"
#include "machine_keys.h"
#include "resource.h"
#include "settings.h"

using namespace dialogtest;
namespace settings = vexlo::settings;
using vexlo::dialogs::Channel;

namespace {

constexpr wchar_t kStartUrl[] = L"rtmp://start.example/app";
constexpr wchar_t kStartKey[] = L"start-key";

std::wstring Arguments() {
  return std::wstring(L"--dialog channel --current-url ") + kStartUrl + L" --current-key " + kStartKey;
}

// True when the UTF-16 bytes of TEXT appear anywhere in BYTES.
bool HoldsInClear(const std::vector<BYTE>& bytes, const std::wstring& text) {
  const auto* first = reinterpret_cast<const BYTE*>(text.data());
  const auto* last = first + text.size() * sizeof(wchar_t);
  return std::search(bytes.begin(), bytes.end(), first, last) != bytes.end();
}

class ChannelDialog : public testing::Test {
 protected:
  void SetUp() override {
    for (auto& guard : guards_) guard->Remove();
  }
  static std::vector<std::unique_ptr<SettingGuard>> MakeGuards() {
    std::vector<std::unique_ptr<SettingGuard>> guards;
    guards.push_back(std::make_unique<SettingGuard>(settings::kChannel));
    for (Channel c : {Channel::Twitch, Channel::UStream, Channel::Customize}) {
      guards.push_back(std::make_unique<SettingGuard>(settings::ChannelUrlValue(c)));
      guards.push_back(std::make_unique<SettingGuard>(settings::ChannelKeyValue(c)));
    }
    return guards;
  }
  std::vector<std::unique_ptr<SettingGuard>> guards_ = MakeGuards();
};

struct Looks {
  bool urlEnabled, keyEnabled, urlHelp, keyHelp;
};
Looks LooksOf(const HostedDialog& host) {
  return {::IsWindowEnabled(host.Control(IDC_CHANNEL_URL_EDIT)) != FALSE,
          ::IsWindowEnabled(host.Control(IDC_CHANNEL_KEY_EDIT)) != FALSE,
          ::IsWindowVisible(host.Control(IDC_CHANNEL_URL_HELP)) != FALSE,
          ::IsWindowVisible(host.Control(IDC_CHANNEL_KEY_HELP)) != FALSE};
}

bool SameLooks(const Looks& a, const Looks& b) {
  return a.urlEnabled == b.urlEnabled && a.keyEnabled == b.keyEnabled && a.urlHelp == b.urlHelp &&
         a.keyHelp == b.keyHelp;
}
constexpr Looks kTwitchLooks{false, true, false, true};
constexpr Looks kUStreamLooks{true, true, true, true};
constexpr Looks kCustomizeLooks{true, true, false, false};

int WindowHeight(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

// Chooses CHANNEL in the channel box with two clicks, and waits for the dialog to show it.
void ChooseChannel(HostedDialog& host, Channel channel, const Looks& looks) {
  HWND box = host.Control(IDC_CHANNEL_COMBOX);
  const int closedHeight = WindowHeight(box);
  // A click that comes while the dialog is still busy can be lost: click again, as a user
  // would, only while the list is still closed.
  bool open = false;
  for (int attempt = 0; attempt < 3 && !open; ++attempt) {
    host.ClickControl(IDC_CHANNEL_COMBOX);
    open = WaitUntil([&] { return WindowHeight(box) > closedHeight; }, 20000);
  }
  ASSERT_TRUE(open) << "the channel list did not open";
  RECT rect{};
  ::GetWindowRect(box, &rect);
  const int row = static_cast<int>(channel);
  // The rows lie below the box, each as tall as the box.
  ClickScreen(POINT{(rect.left + rect.right) / 2, rect.top + closedHeight * (row + 1) + closedHeight / 2});
  ASSERT_TRUE(WaitUntil([&] { return WindowHeight(box) == closedHeight && SameLooks(LooksOf(host), looks); }))
      << "channel " << row << " did not show";
}

// Clicks at the right end of edit ID (the caret after its last character) and types TEXT.
void TypeAtEnd(HostedDialog& host, int id, const std::wstring& text) {
  host.Settle();
  ASSERT_TRUE(ClickIntoField(host.Control(id))) << "the field did not take the keyboard";
  TypeText(text);
}

TEST_F(ChannelDialog, SwitchingShowsEachChannelsStoredValuesNotWhatWasTyped) {
  ASSERT_TRUE(settings::StoreChannelUrl(Channel::UStream, L"rtmp://us.example/live"));
  ASSERT_TRUE(settings::StoreChannelKey(Channel::UStream, L"us-key"));
  ASSERT_TRUE(settings::StoreChannelUrl(Channel::Customize, L"rtmp://mine.example/app"));
  ASSERT_TRUE(settings::StoreChannelKey(Channel::Customize, L"my-key"));
  HostedDialog host(Arguments());
  ASSERT_TRUE(host.Ready());
  ASSERT_TRUE(SameLooks(LooksOf(host), kTwitchLooks));
  ChooseChannel(host, Channel::UStream, kUStreamLooks);
  TypeAtEnd(host, IDC_CHANNEL_KEY_EDIT, L"-typed");
  ChooseChannel(host, Channel::Customize, kCustomizeLooks);
  ChooseChannel(host, Channel::Twitch, kTwitchLooks);  // the URL is fixed again
  ChooseChannel(host, Channel::UStream, kUStreamLooks);
  host.ClickControl(IDOK);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
  const auto results = host.Results();
  EXPECT_EQ(results.at("channel"), L"1");
  EXPECT_EQ(results.at("current_url"), L"rtmp://us.example/live");
  EXPECT_EQ(results.at("current_key"), L"us-key");
  EXPECT_EQ(settings::ChannelKey(Channel::UStream), L"us-key");
  EXPECT_EQ(settings::ChannelSetting(), 1u);
}

TEST_F(ChannelDialog, CancelAfterTypingStoresNothing) {
  HostedDialog host(Arguments());
  ASSERT_TRUE(host.Ready());
  TypeAtEnd(host, IDC_CHANNEL_KEY_EDIT, L"secret-key");
  ChooseChannel(host, Channel::Customize, kCustomizeLooks);
  TypeAtEnd(host, IDC_CHANNEL_URL_EDIT, L"rtmp://typed/app");
  host.ClickControl(IDCANCEL);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
  const auto results = host.Results();
  EXPECT_EQ(results.at("current_url"), kStartUrl);
  EXPECT_EQ(results.at("current_key"), kStartKey);
  EXPECT_EQ(ReadRawSetting(settings::kChannel).type, static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(ReadRawSetting(settings::ChannelKeyValue(Channel::Twitch)).type, static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(ReadRawSetting(settings::ChannelUrlValue(Channel::Customize)).type, static_cast<DWORD>(REG_NONE));
}

TEST_F(ChannelDialog, FirstUseShowsTwitchAndCancelStoresNothing) {
  HostedDialog host(Arguments());
  ASSERT_TRUE(host.Ready());
  RECT main{}, dialog{};
  ASSERT_TRUE(::GetWindowRect(host.MainWindow(), &main));
  ::GetWindowRect(host.Dialog(), &dialog);
  EXPECT_EQ(dialog.left, main.left + 250);
  EXPECT_EQ(dialog.top, main.top + 150);
  EXPECT_EQ(dialog.right - dialog.left, 387);
  EXPECT_EQ(dialog.bottom - dialog.top, 190);
  const Looks looks = LooksOf(host);
  EXPECT_FALSE(looks.urlEnabled);  // Twitch's URL is fixed
  EXPECT_TRUE(looks.keyEnabled);
  EXPECT_FALSE(looks.urlHelp);
  EXPECT_TRUE(looks.keyHelp);
  host.ClickControl(IDCANCEL);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
  const auto results = host.Results();
  EXPECT_EQ(results.at("channel"), L"0");
  EXPECT_EQ(results.at("current_url"), kStartUrl);
  EXPECT_EQ(results.at("current_key"), kStartKey);
  EXPECT_EQ(ReadRawSetting(settings::kChannel).type, static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(ReadRawSetting(settings::ChannelKeyValue(Channel::Twitch)).type, static_cast<DWORD>(REG_NONE));
}

TEST_F(ChannelDialog, EachStoredChannelOpensWithItsValuesAndLooks) {
  ASSERT_TRUE(settings::StoreChannelKey(Channel::Twitch, L"tw-key"));
  ASSERT_TRUE(settings::StoreChannelUrl(Channel::UStream, L"rtmp://us.example/live"));
  ASSERT_TRUE(settings::StoreChannelKey(Channel::UStream, L"us-key"));
  ASSERT_TRUE(settings::StoreChannelUrl(Channel::Customize, L"rtmp://mine.example/app"));
  ASSERT_TRUE(settings::StoreChannelKey(Channel::Customize, L"my-key"));
  const struct {
    Channel channel;
    Looks looks;
    std::wstring url, key;
  } cases[] = {
      {Channel::Twitch, {false, true, false, true}, settings::kTwitchIngestUrl, L"tw-key"},
      {Channel::UStream, {true, true, true, true}, L"rtmp://us.example/live", L"us-key"},
      {Channel::Customize, {true, true, false, false}, L"rtmp://mine.example/app", L"my-key"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(settings::StoreChannel(c.channel));
    HostedDialog host(Arguments());
    ASSERT_TRUE(host.Ready());
    const Looks looks = LooksOf(host);
    EXPECT_EQ(looks.urlEnabled, c.looks.urlEnabled) << int(c.channel);
    EXPECT_EQ(looks.keyEnabled, c.looks.keyEnabled) << int(c.channel);
    EXPECT_EQ(looks.urlHelp, c.looks.urlHelp) << int(c.channel);
    EXPECT_EQ(looks.keyHelp, c.looks.keyHelp) << int(c.channel);
    // OK hands the channel's values to the main window.
    host.ClickControl(IDOK);
    ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
    const auto results = host.Results();
    EXPECT_EQ(results.at("channel"), std::to_wstring(int(c.channel)));
    EXPECT_EQ(results.at("current_url"), c.url);
    EXPECT_EQ(results.at("current_key"), c.key);
    EXPECT_EQ(results.at("customize_url"), L"rtmp://mine.example/app");
    EXPECT_EQ(results.at("ustream_key"), L"us-key");
  }
}

TEST_F(ChannelDialog, OkStoresTheKeyProtectedNeverInTheClear) {
  // A key an older studio left in the clear is read, and stored protected at OK.
  std::wstring key = L"live_123456789_ABCDEFGHIJ";
  const vexlo::win::UniqueRegistryKey settingsKey =
      vexlo::CreateMachineKey(vexlo::kSettingsMachineKey, KEY_SET_VALUE);
  ASSERT_TRUE(settingsKey);
  ASSERT_EQ(::RegSetValueExW(settingsKey.Get(), settings::ChannelKeyValue(Channel::Customize), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(key.c_str()),
                             static_cast<DWORD>((key.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  ASSERT_TRUE(settings::StoreChannelUrl(Channel::Customize, L"rtmp://mine.example/app"));
  ASSERT_TRUE(settings::StoreChannel(Channel::Customize));

  HostedDialog host(Arguments());
  ASSERT_TRUE(host.Ready());
  TypeAtEnd(host, IDC_CHANNEL_KEY_EDIT, L"_XYZ");
  key += L"_XYZ";
  host.ClickControl(IDOK);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
  EXPECT_EQ(host.Results().at("current_key"), key);

  const RawSetting stored = ReadRawSetting(settings::ChannelKeyValue(Channel::Customize));
  EXPECT_EQ(stored.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_FALSE(HoldsInClear(stored.bytes, key));
  EXPECT_FALSE(HoldsInClear(stored.bytes, L"live_123456789"));
  EXPECT_EQ(settings::ChannelKey(Channel::Customize), key);
  const RawSetting url = ReadRawSetting(settings::ChannelUrlValue(Channel::Customize));
  EXPECT_EQ(url.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(settings::ChannelSetting(), 2u);
}

TEST_F(ChannelDialog, AKeyTooLongForItsSettingIsRefusedWithAMessage) {
  const std::wstring longKey(260, L'k');
  ASSERT_TRUE(settings::StoreChannelKey(Channel::Customize, longKey));
  ASSERT_TRUE(settings::StoreChannel(Channel::Customize));
  const RawSetting before = ReadRawSetting(settings::ChannelKeyValue(Channel::Customize));

  HostedDialog host(Arguments());
  ASSERT_TRUE(host.Ready());
  vexlo::afxtest::DialogRobot robot(host.ProcessId(), L"Vexlo Streaming",
                                    [](HWND box) { vexlo::afxtest::ClickButton(box, IDOK); });
  host.ClickControl(IDOK);
  ASSERT_TRUE(robot.Finish()) << "no message box";
  ASSERT_FALSE(robot.Texts().empty());
  EXPECT_EQ(robot.Texts().back(), vexlo::dialogs::kChannelKeyTooLongMessage);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(host.Dialog()) != FALSE; }));
  EXPECT_TRUE(host.DialogStillOpen());
  host.ClickControl(IDC_DIALOG_CLOSE);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
  EXPECT_EQ(host.Results().at("current_key"), kStartKey);
  EXPECT_EQ(ReadRawSetting(settings::ChannelKeyValue(Channel::Customize)).bytes, before.bytes);
}

}  // namespace
