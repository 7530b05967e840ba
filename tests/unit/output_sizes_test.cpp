// The output-size table against what each of its readers gave before it was one table: the
// stored value, the main window's button and HD light, the exported encoder strings and the
// size the camera offers first.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "encoder_profile_rules.h"
#include "main_window_rules.h"
#include "output_formats.h"
#include "output_sizes.h"

namespace {

using vexlo::settings::OutputResolution;

struct Row {
  DWORD stored;
  OutputResolution id;
  const wchar_t* label;
  int item;
  bool hd;
  const wchar_t* datarate;
  const wchar_t* outputsize;
  vcam::PictureSize cameraSize;
};

constexpr Row kRows[] = {
    {0, OutputResolution::P1080, L"1080p", 1030, true, L"4000;", L"1920x1080;", {1920, 1080}},
    {1, OutputResolution::P720, L"720p", 1031, true, L"2300;", L"1280x720;", {1280, 720}},
    {2, OutputResolution::P480, L"480p", 1032, false, L"1000;", L"720x480;", {720, 480}},
    {3, OutputResolution::P360, L"360p", 1033, false, L"800;", L"480x360;", {480, 360}},
};

TEST(OutputSizes, EachRowGivesEveryReaderWhatItHadBefore) {
  ASSERT_EQ(vexlo::settings::kOutputSizeCount, std::size(kRows));
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << "stored " << row.stored);
    EXPECT_EQ(vexlo::settings::OutputResolutionFromSetting(row.stored), row.id);
    EXPECT_STREQ(vexlo::settings::OutputSizeOf(row.id).label, row.label);

    const std::optional<int> index = vexlo::mainwin::OutputSizeIndex(row.item);
    ASSERT_EQ(index, std::optional<int>(static_cast<int>(row.stored)));
    const auto& button = vexlo::mainwin::OutputSizeButtons()[static_cast<size_t>(*index)];
    EXPECT_EQ(button.item, row.item);
    EXPECT_EQ(button.highDefinition, row.hd);

    const vexlo::exporting::EncodeSize encode = vexlo::exporting::EncodeSizeFor(row.id);
    EXPECT_EQ(encode.datarate, row.datarate);
    EXPECT_EQ(encode.outputsize, row.outputsize);

    const std::optional<vcam::PictureSize> camera = vcam::StudioOutputSize(row.stored);
    ASSERT_TRUE(camera);
    EXPECT_EQ(*camera, row.cameraSize);
    EXPECT_EQ(vcam::OfferedFormatAt(vcam::kFirstExtraPosition, camera)->size, row.cameraSize);
  }
}

TEST(OutputSizes, AValuePastTheLastRowSelectsNothingAnywhere) {
  for (DWORD stored : {DWORD{4}, DWORD{7}, DWORD{0xFFFFFFFF}}) {
    SCOPED_TRACE(stored);
    EXPECT_EQ(vexlo::settings::OutputResolutionFromSetting(stored), std::nullopt);
    EXPECT_FALSE(vcam::StudioOutputSize(stored));
  }
  EXPECT_EQ(vexlo::mainwin::OutputSizeIndex(1029), std::nullopt);
  EXPECT_EQ(vexlo::mainwin::OutputSizeIndex(1034), std::nullopt);
  const vexlo::exporting::EncodeSize none = vexlo::exporting::EncodeSizeFor(std::nullopt);
  EXPECT_TRUE(none.datarate.empty());
  EXPECT_TRUE(none.outputsize.empty());
}

}  // namespace
