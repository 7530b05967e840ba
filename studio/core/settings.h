#pragma once
// Every setting of the system's registry key by name, with the value that applies when it is
// missing. "Current Profile" is read and written by the profile library
// (profile_paths.h: ReadCurrentProfilePath, StoreCurrentProfilePath, CurrentProfilePath),
// which the virtual camera shares; it is not repeated here.

#include <windows.h>

#include <optional>
#include <string>

#include "output_sizes.h"
#include "settings_registry.h"

namespace vexlo::settings {

inline constexpr wchar_t kHaveCheckFme[] = L"Have Check FME";
inline constexpr wchar_t kTextColour[] = L"Current TxtColor";
inline constexpr wchar_t kChannel[] = L"Current Channel";

// ---- encoder check ("Have Check FME")
// True when the encoder check has run once (the value is 1); any other value or none: not.
bool EncoderCheckDone();
bool MarkEncoderCheckDone();

// ---- text colour of new text layers ("Current TxtColor"), a COLORREF
inline constexpr COLORREF kDefaultTextColour = 14140170;  // red 10, green 195, blue 215
inline constexpr COLORREF kTextColourWithoutKey = 0;      // black
COLORREF TextColour();
bool StoreTextColour(COLORREF colour);

// ---- output resolution ("Current OutPutRes"): a row of kOutputSizes (output_sizes.h),
// whose OutputResolutionFromSetting gives the row a stored value selects.
// What the reader gives when the key cannot be opened: a value that selects no button.
inline constexpr DWORD kNoOutputResolution = 0xFFFFFFFF;
DWORD OutputResolutionSetting();  // the first row (1080p) when missing
bool StoreOutputResolution(OutputResolution resolution);

// ---- streaming channel ("Current Channel") and its URL and stream key
enum class Channel : DWORD { Twitch = 0, UStream = 1, Customize = 2 };
DWORD ChannelSetting();  // 0 (Twitch) when missing
bool StoreChannel(Channel channel);

const wchar_t* ChannelUrlValue(Channel channel);  // "Twitch Channel Url" ...
const wchar_t* ChannelKeyValue(Channel channel);  // "Twitch Channel Key" ...

// Empty when missing.
std::wstring ChannelUrl(Channel channel);
// Nothing when missing or unreadable, so a caller can keep the value it has.
std::optional<std::wstring> StoredChannelUrl(Channel channel);
bool StoreChannelUrl(Channel channel, const std::wstring& url);

// Where each channel streams and where its help lives. Twitch's ingest is fixed: its
// automatic ingest address sends the stream to the nearest server. UStream (now IBM Video
// Streaming) has no fixed server: its broadcast settings article shows where a channel's RTMP
// URL and stream key are found.
inline constexpr wchar_t kTwitchIngestUrl[] = L"rtmp://live.twitch.tv/app";
inline constexpr wchar_t kTwitchStreamKeyPage[] = L"https://dashboard.twitch.tv/settings/stream";
inline constexpr wchar_t kUStreamEncoderHelpPage[] =
    L"https://support.video.ibm.com/hc/en-us/articles/"
    L"115005451385-Enterprise-Video-Streaming-Broadcast-Settings";
// Most characters of a channel URL or key the channel dialog stores: every string setting is
// read back into 262 characters, and the dialog keeps two of them spare.
inline constexpr size_t kMaxChannelTextChars = 259;

// Stream keys are stored protected (REG_BINARY, see secret_protection.h); a plain REG_SZ
// value is still read as the key. Empty when missing or when the stored blob does not open.
std::wstring ChannelKey(Channel channel);
// Nothing when missing or when the stored blob does not open.
std::optional<std::wstring> StoredChannelKey(Channel channel);
// Never stores the key in the clear: false, and the stored value unchanged, when the key
// cannot be protected.
bool StoreChannelKey(Channel channel, const std::wstring& key);

}  // namespace vexlo::settings
