// The channel dialog's table of what shows per channel, its help pages, the length check and
// the hand-over of OK, as tables.

#include <gtest/gtest.h>

#include <string>

#include "channel_rules.h"

using namespace vexlo::dialogs;
namespace settings = vexlo::settings;

namespace {

ChannelValues Stored() {
  ChannelValues v;
  v.twitchKey = L"live_twitch";
  v.ustreamUrl = L"rtmp://ustream.example/live";
  v.ustreamKey = L"us-key";
  v.customizeUrl = L"rtmp://my.server/app";
  v.customizeKey = L"custom-key";
  v.currentUrl = L"rtmp://start/url";
  v.currentKey = L"start-key";
  return v;
}

TEST(ChannelRules, WhatEachChannelShows) {
  const ChannelValues v = Stored();
  const struct {
    Channel channel;
    ChannelView view;
    std::wstring url, key;
  } cases[] = {
      {Channel::Twitch, {false, true, false, true}, settings::kTwitchIngestUrl, L"live_twitch"},
      {Channel::UStream, {true, true, true, true}, L"rtmp://ustream.example/live", L"us-key"},
      {Channel::Customize, {true, true, false, false}, L"rtmp://my.server/app", L"custom-key"},
  };
  for (const auto& c : cases) {
    const ChannelView view = ViewOf(c.channel);
    EXPECT_EQ(view.urlEditEnabled, c.view.urlEditEnabled) << ItemOf(c.channel);
    EXPECT_EQ(view.keyEditEnabled, c.view.keyEditEnabled) << ItemOf(c.channel);
    EXPECT_EQ(view.urlHelpShown, c.view.urlHelpShown) << ItemOf(c.channel);
    EXPECT_EQ(view.keyHelpShown, c.view.keyHelpShown) << ItemOf(c.channel);
    EXPECT_EQ(UrlShown(c.channel, v), c.url);
    EXPECT_EQ(KeyShown(c.channel, v), c.key);
  }
}

TEST(ChannelRules, HelpPages) {
  EXPECT_EQ(UrlHelpPage(Channel::Twitch), nullptr);
  EXPECT_STREQ(UrlHelpPage(Channel::UStream), settings::kUStreamEncoderHelpPage);
  EXPECT_EQ(UrlHelpPage(Channel::Customize), nullptr);
  EXPECT_STREQ(KeyHelpPage(Channel::Twitch), settings::kTwitchStreamKeyPage);
  EXPECT_STREQ(KeyHelpPage(Channel::UStream), settings::kUStreamEncoderHelpPage);
  EXPECT_EQ(KeyHelpPage(Channel::Customize), nullptr);
  EXPECT_EQ(std::wstring(settings::kTwitchIngestUrl).rfind(L"rtmp://", 0), 0u);
}

TEST(ChannelRules, ChannelFromSettingAndItem) {
  EXPECT_EQ(ChannelFromSetting(0), Channel::Twitch);
  EXPECT_EQ(ChannelFromSetting(1), Channel::UStream);
  EXPECT_EQ(ChannelFromSetting(2), Channel::Customize);
  EXPECT_EQ(ChannelFromSetting(3), Channel::Twitch);
  EXPECT_EQ(ChannelFromSetting(0xFFFFFFFF), Channel::Twitch);
  EXPECT_EQ(ChannelFromItem(-1), Channel::Twitch);
  EXPECT_EQ(ChannelFromItem(2), Channel::Customize);
  EXPECT_STREQ(kChannelItems[ItemOf(Channel::UStream)], L"UStream");
  EXPECT_STREQ(kStreamKeyCaption, L"Stream Key:");
}

TEST(ChannelRules, TextsLongerThanTheSettingAreRefused) {
  const std::wstring fits(259, L'u'), over(260, L'u');
  const struct {
    std::wstring url, key;
    ChannelTextCheck check;
  } cases[] = {
      {L"", L"", ChannelTextCheck::Storable},
      {fits, fits, ChannelTextCheck::Storable},
      {over, L"k", ChannelTextCheck::UrlTooLong},
      {L"rtmp://x", over, ChannelTextCheck::KeyTooLong},
      {over, over, ChannelTextCheck::UrlTooLong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckChannelTexts(c.url, c.key), c.check) << c.url.size() << " " << c.key.size();
    EXPECT_EQ(MessageFor(c.check) == nullptr, c.check == ChannelTextCheck::Storable);
  }
}

TEST(ChannelRules, OkHandsTheChannelsValuesToTheMainWindow) {
  const struct {
    Channel channel;
    std::wstring url, key;
    std::wstring currentUrl, currentKey;
  } cases[] = {
      {Channel::Twitch, L"typed-but-fixed", L"tk", settings::kTwitchIngestUrl, L"tk"},
      {Channel::UStream, L"rtmp://u/1", L"uk", L"rtmp://u/1", L"uk"},
      {Channel::Customize, L"rtmp://c/2", L"ck", L"rtmp://c/2", L"ck"},
  };
  for (const auto& c : cases) {
    ChannelValues v = Stored();
    ApplyChannelOk(c.channel, c.url, c.key, v);
    EXPECT_EQ(v.currentUrl, c.currentUrl);
    EXPECT_EQ(v.currentKey, c.currentKey);
    EXPECT_EQ(UrlShown(c.channel, v), c.currentUrl);
    EXPECT_EQ(KeyShown(c.channel, v), c.key);
  }
  // The other channels' values stay as they were.
  ChannelValues v = Stored();
  ApplyChannelOk(Channel::Customize, L"rtmp://c/3", L"k3", v);
  EXPECT_EQ(v.twitchKey, L"live_twitch");
  EXPECT_EQ(v.ustreamUrl, L"rtmp://ustream.example/live");
  EXPECT_EQ(v.ustreamKey, L"us-key");
}

}  // namespace
