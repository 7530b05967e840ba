#pragma once
// The encoder profile as the encoder reads it, without any XML component: the element tree
// with every text, from what the user chose in the main window. profile_document.* turns
// the tree into an XML document and a file.

#include <optional>
#include <string>
#include <vector>

#include "settings.h"

namespace vexlo::exporting {

// What the main window hands over for one export.
struct ExportChoice {
  // The checked output-size button (tested 1080p, 720p, 480p, 360p); none: both encode
  // elements stay empty.
  std::optional<settings::OutputResolution> outputSize;
  std::wstring rtmpUrl;     // the current channel's RTMP URL
  std::wstring streamName;  // the current stream name; empty is written as "stream"
  std::wstring audioDevice; // the audio capture device to record (ExportAudioDeviceName)
};

// One element: its name, its whole text (empty: the element has no content) and its
// children in document order. No element has attributes.
struct ProfileElement {
  std::wstring name;
  std::wstring text;
  std::vector<ProfileElement> children;
};

// The processing instruction that opens the document.
inline constexpr wchar_t kDeclarationTarget[] = L"xml";
inline constexpr wchar_t kDeclarationData[] = L"version='1.0' encoding='UTF-16'";

// The stream name the profile carries: the current one, or "stream" when it is empty (the
// main window then keeps "stream" as its current name too).
inline constexpr wchar_t kDefaultStreamName[] = L"stream";
std::wstring StreamNameForExport(const std::wstring& streamName);

// The encoder's video bit rate (kilobits per second) and output size (WIDTHxHEIGHT) of an
// output size's row, exactly as the encoder writes them (the trailing semicolons belong to
// the texts); both empty for none.
struct EncodeSize {
  std::wstring datarate;
  std::wstring outputsize;
};
EncodeSize EncodeSizeFor(std::optional<settings::OutputResolution> outputSize);

// The whole profile: the root flashmedialiveencoder_profile and everything under it,
// log/directory included (the profile is only built once the user has chosen a file).
// The video device is always the virtual camera at 1920 x 1080 and 25 frames per second,
// whatever the output size.
ProfileElement EncoderProfileTree(const ExportChoice& choice);

}  // namespace vexlo::exporting
