#pragma once
// The channel dialog's rules without its window: what each channel shows, which help page a
// link opens, which texts can be stored, and how OK changes the main window's channel
// values.

#include <string>

#include "settings.h"

namespace vexlo::dialogs {

using settings::Channel;

// The three items of the channel box, in order.
inline constexpr const wchar_t* kChannelItems[] = {L"Twitch", L"UStream", L"Customize"};
inline constexpr wchar_t kStreamKeyCaption[] = L"Stream Key:";

inline constexpr wchar_t kChannelUrlTooLongMessage[] =
    L"The server URL is longer than 259 characters and cannot be stored whole. "
    L"Shorten it and press OK again.";
inline constexpr wchar_t kChannelKeyTooLongMessage[] =
    L"The stream key is longer than 259 characters and cannot be stored whole. "
    L"Shorten it and press OK again.";

// The channel a stored "Current Channel" selects (Twitch for anything unknown).
Channel ChannelFromSetting(DWORD value);
Channel ChannelFromItem(int item);  // Twitch for anything unknown
int ItemOf(Channel channel);

// How the dialog looks for a channel. Both edits are shown on every channel.
struct ChannelView {
  bool urlEditEnabled;  // Twitch's URL is fixed
  bool keyEditEnabled;
  bool urlHelpShown;    // "How to get FME URL?"
  bool keyHelpShown;    // "How to get Stream Key?"
};
ChannelView ViewOf(Channel channel);

// The channel values the main window keeps; the encoder profile takes the current ones.
struct ChannelValues {
  std::wstring twitchKey;
  std::wstring ustreamUrl;
  std::wstring ustreamKey;
  std::wstring customizeUrl;
  std::wstring customizeKey;
  std::wstring currentUrl;
  std::wstring currentKey;
};

// What the edits show when CHANNEL is selected.
std::wstring UrlShown(Channel channel, const ChannelValues& values);
std::wstring KeyShown(Channel channel, const ChannelValues& values);

// The page a help link opens with CHANNEL selected; null when the link does nothing.
const wchar_t* UrlHelpPage(Channel channel);
const wchar_t* KeyHelpPage(Channel channel);

enum class ChannelTextCheck { Storable, UrlTooLong, KeyTooLong };
// Whether the edits' texts can be stored whole (at most 259 characters each).
ChannelTextCheck CheckChannelTexts(const std::wstring& url, const std::wstring& key);
const wchar_t* MessageFor(ChannelTextCheck check);  // null for Storable

// OK with CHANNEL selected and the edits holding URL and KEY: the channel's own values and
// the current URL and key. Twitch's URL is always its fixed ingest.
void ApplyChannelOk(Channel channel, const std::wstring& url, const std::wstring& key,
                    ChannelValues& values);

}  // namespace vexlo::dialogs
