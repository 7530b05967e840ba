// The encoder profile's element tree and values for every output size and channel, compared
// element by element with our reference; and the audio device the profile names.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio_device_choice.h"
#include "encoder_profile_reference.h"
#include "encoder_profile_rules.h"

namespace vexlo::exporting {
namespace {

using exporttest::ReferenceElement;
using settings::OutputResolution;

void Flatten(const ProfileElement& element, int depth, std::vector<ReferenceElement>& out) {
  out.push_back({depth, element.name, element.text});
  for (const ProfileElement& child : element.children) Flatten(child, depth + 1, out);
}

void ExpectSameElements(const std::vector<ReferenceElement>& seen,
                        const std::vector<ReferenceElement>& expected) {
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "element " << i);
    EXPECT_EQ(seen[i].depth, expected[i].depth);
    EXPECT_EQ(seen[i].name, expected[i].name);
    EXPECT_EQ(seen[i].text, expected[i].text);
  }
}

TEST(EncoderProfileTree, EveryOutputSizeAndChannelMatchesTheReference) {
  struct Size {
    std::optional<OutputResolution> size;
    const wchar_t* datarate;
    const wchar_t* outputsize;
  };
  const Size sizes[] = {
      {OutputResolution::P1080, L"4000;", L"1920x1080;"},
      {OutputResolution::P720, L"2300;", L"1280x720;"},
      {OutputResolution::P480, L"1000;", L"720x480;"},
      {OutputResolution::P360, L"800;", L"480x360;"},
      {std::nullopt, L"", L""},
  };
  struct Channel {
    const wchar_t* url;
    const wchar_t* key;
    const wchar_t* stream;  // what the profile carries
  };
  const Channel channels[] = {
      {L"rtmp://live.twitch.tv/app", L"live_1234_abcd", L"live_1234_abcd"},
      {L"rtmp://1.1234.fme.ustream.tv/ustreamVideo/1234", L"key<&>1", L"key<&>1"},
      {L"rtmp://example.org:1935/live?token=a&b", L"", L"stream"},
      {L"", L"", L"stream"},
  };
  for (const Size& s : sizes) {
    for (const Channel& c : channels) {
      SCOPED_TRACE(testing::Message() << (s.outputsize[0] ? s.outputsize : L"(none)") << " "
                                      << c.url);
      ExportChoice choice{s.size, c.url, c.key, L"Stereo Mix (Realtek High Defini"};
      std::vector<ReferenceElement> seen;
      Flatten(EncoderProfileTree(choice), 0, seen);
      ExpectSameElements(seen, exporttest::ReferenceProfile({{L"audio", choice.audioDevice},
                                                             {L"datarate", s.datarate},
                                                             {L"outputsize", s.outputsize},
                                                             {L"url", c.url},
                                                             {L"stream", c.stream}}));
    }
  }
}

TEST(EncoderProfileTree, WithoutAStereoMixTheAudioDeviceIsEmptyAndNothingElseChanges) {
  ExportChoice choice{OutputResolution::P720, L"rtmp://a/b", L"k", L""};
  std::vector<ReferenceElement> seen;
  Flatten(EncoderProfileTree(choice), 0, seen);
  ExpectSameElements(seen, exporttest::ReferenceProfile({{L"audio", L""},
                                                         {L"datarate", L"2300;"},
                                                         {L"outputsize", L"1280x720;"},
                                                         {L"url", L"rtmp://a/b"},
                                                         {L"stream", L"k"}}));
}

TEST(EncoderProfileTree, TheDirectoryElementIsWrittenOnce) {
  std::vector<ReferenceElement> seen;
  Flatten(EncoderProfileTree({}), 0, seen);
  int directories = 0;
  for (const ReferenceElement& e : seen) directories += e.name == L"directory";
  EXPECT_EQ(directories, 1);
  EXPECT_EQ(seen.back().name, L"directory");
  EXPECT_EQ(seen.back().text, L"C:\\Users");
}

TEST(StreamNameForExport, AnEmptyNameBecomesStream) {
  EXPECT_EQ(StreamNameForExport(L""), L"stream");
  EXPECT_EQ(StreamNameForExport(L"abc"), L"abc");
  EXPECT_EQ(StreamNameForExport(L" "), L" ");
}

TEST(AudioDeviceChoice, TheDeviceTheEncoderCanOpen) {
  const std::wstring realtek = L"Stereo Mix (Realtek High Definition Audio)";
  const std::wstring realtekCut = L"Stereo Mix (Realtek High Defini";
  struct Case {
    const char* what;
    std::wstring endpoint;
    std::vector<std::wstring> devices;
    std::wstring chosen;
  };
  const Case cases[] = {
      {"the cut name is listed", realtek, {L"Microphone (Realtek High Defini", realtekCut},
       realtekCut},
      {"listed in another case: the device's own spelling", realtek,
       {L"STEREO MIX (REALTEK HIGH DEFINI"}, L"STEREO MIX (REALTEK HIGH DEFINI"},
      {"a short name is listed whole", L"Stereo Mix (USB)", {L"Line In", L"Stereo Mix (USB)"},
       L"Stereo Mix (USB)"},
      {"the whole name wins over the cut one", realtek, {realtekCut, realtek}, realtek},
      {"nothing listed: the cut name", realtek, {}, realtekCut},
      {"only other devices: the cut name", realtek, {L"Microphone", L"Stereo Mix"}, realtekCut},
      {"exactly 31 characters stay whole", realtekCut, {}, realtekCut},
      {"no endpoint: nothing", L"", {realtekCut}, L""},
      {"the first of two equal names", L"Stereo Mix (A)", {L"stereo mix (a)", L"Stereo Mix (A)"},
       L"stereo mix (a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseAudioDevice(c.endpoint, c.devices), c.chosen);
  }
}

TEST(AudioDeviceChoice, TheCutNeverSplitsASurrogatePair) {
  std::wstring name(30, L'x');
  name += L"\xD83C\xDFA7 mix";  // a character outside the basic plane at 31 and 32
  const std::wstring cut = CaptureDeviceNameOf(name);
  EXPECT_EQ(cut, std::wstring(30, L'x'));
  EXPECT_EQ(CaptureDeviceNameOf(std::wstring(40, L'y')).size(), kCaptureDeviceNameChars);
}

}  // namespace
}  // namespace vexlo::exporting
