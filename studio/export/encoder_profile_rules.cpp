#include "encoder_profile_rules.h"

#include "filter_ids.h"

namespace vexlo::exporting {

namespace {

using Children = std::vector<ProfileElement>;

ProfileElement Leaf(const wchar_t* name, std::wstring text = {}) {
  return {name, std::move(text), {}};
}
ProfileElement Node(const wchar_t* name, Children children) {
  return {name, {}, std::move(children)};
}

ProfileElement MetadataEntry(const wchar_t* key) {
  return Node(L"entry", {Leaf(L"key", key), Leaf(L"value")});
}

}  // namespace

std::wstring StreamNameForExport(const std::wstring& streamName) {
  return streamName.empty() ? std::wstring(kDefaultStreamName) : streamName;
}

EncodeSize EncodeSizeFor(std::optional<settings::OutputResolution> outputSize) {
  if (!outputSize) return {};
  const settings::OutputSize& size = settings::OutputSizeOf(*outputSize);
  return {std::to_wstring(size.videoKilobitsPerSecond) + L";",
          std::to_wstring(size.width) + L"x" + std::to_wstring(size.height) + L";"};
}

ProfileElement EncoderProfileTree(const ExportChoice& choice) {
  const EncodeSize encode = EncodeSizeFor(choice.outputSize);
  return Node(
      L"flashmedialiveencoder_profile",
      {Node(L"preset", {Leaf(L"name", L"Custom"), Leaf(L"description")}),
       Node(L"capture",
            {Node(L"video", {Leaf(L"device", kVirtualCamName), Leaf(L"crossbar_input", L"0"),
                             Leaf(L"frame_rate", L"25.00"),
                             Node(L"size", {Leaf(L"width", L"1920"), Leaf(L"height", L"1080")})}),
             Node(L"audio", {Leaf(L"device", choice.audioDevice), Leaf(L"crossbar_input", L"0"),
                             Leaf(L"sample_rate", L"22050"), Leaf(L"channels", L"1"),
                             Leaf(L"input_volume", L"75")})}),
       Node(L"process", {Node(L"video", {Leaf(L"preserve_aspect")})}),
       Node(L"encode",
            {Node(L"video",
                  {Leaf(L"format", L"H.264"), Leaf(L"datarate", encode.datarate),
                   Leaf(L"outputsize", encode.outputsize),
                   Node(L"advanced", {Leaf(L"profile", L"Baseline"), Leaf(L"level", L"5.1"),
                                      Leaf(L"keyframe_frequency", L"5 Seconds")}),
                   Node(L"autoadjust",
                        {Leaf(L"enable", L"false"), Leaf(L"maxbuffersize", L"1"),
                         Node(L"dropframes", {Leaf(L"enable", L"false")}),
                         Node(L"degradequality",
                              {Leaf(L"enable", L"false"), Leaf(L"minvideobitrate"),
                               Leaf(L"preservepfq", L"false")})})}),
             Node(L"audio", {Leaf(L"format", L"MP3"), Leaf(L"datarate", L"48")})}),
       Node(L"restartinterval", {Leaf(L"days"), Leaf(L"hours"), Leaf(L"minutes")}),
       Node(L"reconnectinterval", {Leaf(L"attempts"), Leaf(L"interval")}),
       Node(L"output",
            {Node(L"rtmp", {Leaf(L"url", choice.rtmpUrl), Leaf(L"backup_url"),
                            Leaf(L"stream", StreamNameForExport(choice.streamName))})}),
       Node(L"metadata", {MetadataEntry(L"author"), MetadataEntry(L"copyright"),
                          MetadataEntry(L"description"), MetadataEntry(L"keywords"),
                          MetadataEntry(L"rating"), MetadataEntry(L"title")}),
       Node(L"preview",
            {Node(L"video", {Node(L"input", {Leaf(L"zoom", L"25%")})}), Leaf(L"audio")}),
       Node(L"log", {Leaf(L"level", L"100"), Leaf(L"directory", L"C:\\Users")})});
}

}  // namespace vexlo::exporting
