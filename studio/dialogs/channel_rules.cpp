#include "channel_rules.h"

namespace vexlo::dialogs {

Channel ChannelFromSetting(DWORD value) {
  return value <= static_cast<DWORD>(Channel::Customize) ? static_cast<Channel>(value)
                                                          : Channel::Twitch;
}

Channel ChannelFromItem(int item) {
  return item >= 0 ? ChannelFromSetting(static_cast<DWORD>(item)) : Channel::Twitch;
}

int ItemOf(Channel channel) { return static_cast<int>(channel); }

ChannelView ViewOf(Channel channel) {
  switch (channel) {
    case Channel::UStream:
      return {true, true, true, true};
    case Channel::Customize:
      return {true, true, false, false};
    case Channel::Twitch:
      break;
  }
  return {false, true, false, true};
}

std::wstring UrlShown(Channel channel, const ChannelValues& values) {
  switch (channel) {
    case Channel::UStream:
      return values.ustreamUrl;
    case Channel::Customize:
      return values.customizeUrl;
    case Channel::Twitch:
      break;
  }
  return settings::kTwitchIngestUrl;
}

std::wstring KeyShown(Channel channel, const ChannelValues& values) {
  switch (channel) {
    case Channel::UStream:
      return values.ustreamKey;
    case Channel::Customize:
      return values.customizeKey;
    case Channel::Twitch:
      break;
  }
  return values.twitchKey;
}

const wchar_t* UrlHelpPage(Channel channel) {
  return channel == Channel::UStream ? settings::kUStreamEncoderHelpPage : nullptr;
}

const wchar_t* KeyHelpPage(Channel channel) {
  switch (channel) {
    case Channel::Twitch:
      return settings::kTwitchStreamKeyPage;
    case Channel::UStream:
      return settings::kUStreamEncoderHelpPage;
    case Channel::Customize:
      break;
  }
  return nullptr;
}

ChannelTextCheck CheckChannelTexts(const std::wstring& url, const std::wstring& key) {
  if (url.size() > settings::kMaxChannelTextChars) return ChannelTextCheck::UrlTooLong;
  if (key.size() > settings::kMaxChannelTextChars) return ChannelTextCheck::KeyTooLong;
  return ChannelTextCheck::Storable;
}

const wchar_t* MessageFor(ChannelTextCheck check) {
  switch (check) {
    case ChannelTextCheck::UrlTooLong:
      return kChannelUrlTooLongMessage;
    case ChannelTextCheck::KeyTooLong:
      return kChannelKeyTooLongMessage;
    case ChannelTextCheck::Storable:
      break;
  }
  return nullptr;
}

void ApplyChannelOk(Channel channel, const std::wstring& url, const std::wstring& key,
                    ChannelValues& values) {
  switch (channel) {
    case Channel::Twitch:
      values.twitchKey = key;
      values.currentUrl = settings::kTwitchIngestUrl;
      values.currentKey = values.twitchKey;
      return;
    case Channel::UStream:
      values.ustreamUrl = url;
      values.ustreamKey = key;
      values.currentUrl = values.ustreamUrl;
      values.currentKey = values.ustreamKey;
      return;
    case Channel::Customize:
      values.customizeUrl = url;
      values.customizeKey = key;
      values.currentUrl = values.customizeUrl;
      values.currentKey = values.customizeKey;
      return;
  }
}

}  // namespace vexlo::dialogs
