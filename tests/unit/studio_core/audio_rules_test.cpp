// Names of audio capture endpoints: classes, stereo-mix name, display name, registry key.

#include <gtest/gtest.h>

#include <string>

#include "audio_endpoint_rules.h"

namespace vexlo::audio {
namespace {

struct ClassCase {
  const wchar_t* name;
  bool microphone;
  bool stereoMix;
};

TEST(AudioEndpointRules, ClassifiesByExactCaseSubstrings) {
  const ClassCase cases[] = {
      {L"Microphone (USB)", false, false},  // capital M: not "mic"
      {L"Internal mic", true, false},
      {L"Headset microphone", true, false},
      {L"麦克风 (Realtek High Definition Audio)", true, false},
      {L"麥克風 (USB Audio)", true, false},
      {L"Stereo Mix (High Definition Audio Device)", false, true},
      {L"stereo mix (Realtek)", false, false},
      {L"立体混音 (Realtek)", false, true},
      {L"立体声混音 (Realtek High Definition Audio)", false, true},
      {L"立體聲混音 (Realtek)", false, true},
      {L"Stereo Mix with mic", true, true},
      {L"Line In (USB Audio)", false, false},
      {L"", false, false},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(std::wstring(c.name).size()) << " chars");
    EXPECT_EQ(IsOfClass(c.name, EndpointClass::Microphone), c.microphone);
    EXPECT_EQ(IsOfClass(c.name, EndpointClass::StereoMix), c.stereoMix);
  }
}

TEST(AudioEndpointRules, StereoMixNameIsTheTextBeforeTheFirstAudioParenthesis) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Stereo Mix (Realtek High Definition Audio)", L"Stereo Mix (Realtek High Definition "},
      {L"Stereo Mix (High Definition Audio Device)", L""},  // "Audio" without ")" after it
      {L"Stereo Mix (USB Audio) (Audio)", L"Stereo Mix (USB "},
      {L"立体声混音 (Realtek High Definition Audio)", L"立体声混音 (Realtek High Definition "},
      {L"Stereo Mix (Realtek)", L""},
      {L"Stereo Mix (audio)", L""},
      {L"Audio)", L""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(StereoMixName(name), expected);
}

TEST(AudioEndpointRules, DisplayNameJoinsNameAndIdAndIsCut) {
  const std::wstring id = L"{0.0.1.00000000}.{7d3c1f0a-1b2c-4d5e-8f90-a1b2c3d4e5f6}";
  EXPECT_EQ(DisplayName(std::wstring(L"Internal mic"), id), L"Internal mic (" + id + L")");
  EXPECT_EQ(DisplayName(std::nullopt, id), L"Unknown (" + id + L")");
  const std::wstring longName(300, L'x');
  const std::wstring cut = DisplayName(longName, id);
  EXPECT_EQ(cut.size(), kDisplayNameChars);
  EXPECT_EQ(cut, longName.substr(0, kDisplayNameChars));
  const std::wstring exact(kDisplayNameChars - id.size() - 3, L'y');
  EXPECT_EQ(DisplayName(exact, id), exact + L" (" + id + L")");
}

TEST(AudioEndpointRules, GuidPartRunsFromTheLastOpeningToTheLastClosingBrace) {
  const std::pair<const wchar_t*, std::optional<std::wstring>> cases[] = {
      {L"{0.0.1.00000000}.{7d3c1f0a-1b2c-4d5e-8f90-a1b2c3d4e5f6}",
       L"{7d3c1f0a-1b2c-4d5e-8f90-a1b2c3d4e5f6}"},
      {L"{a}", L"{a}"},
      {L"{a}.{b", std::nullopt},
      {L"no braces", std::nullopt},
      {L"}{", std::nullopt},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(EndpointGuidPart(id), expected) << id;
  EXPECT_EQ(CaptureEndpointKeyPath(L"{a}"),
            L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio\\Capture\\{a}");
}

TEST(AudioEndpointRules, FailureLinesCarryALiteralSlashN) {
  EXPECT_STREQ(kCoCreateFailedLine, "CoCreateInstance Failed!/n");
  EXPECT_STREQ(kEnumFailedLine, "EnumAudioEndpoints Failed!/n");
  EXPECT_STREQ(kGetCountFailedLine, "GetCount Failed!/n");
}

}  // namespace
}  // namespace vexlo::audio
