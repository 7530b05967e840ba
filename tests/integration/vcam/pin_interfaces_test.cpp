// The output pin as capture applications see it: its media types, stream configuration,
// pin category and push-source answers.

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <cstring>
#include <optional>
#include <utility>

#include "com_environment.h"
#include "ds_unknown.h"
#include "output_formats.h"
#include "settings_registry.h"
#include "vcam_test_util.h"
#include "zelt.h"

using namespace vcamtest;

namespace {

const auto* const kCom = testing::AddGlobalTestEnvironment(new vexlo::test::ComEnvironment);

// The output size the studio chose, as the pin reads it when it is made.
std::optional<vcam::PictureSize> StudioSize() {
  return vcam::StudioOutputSize(
      vexlo::settings::ReadDword(vexlo::settings::kOutputResolutionSetting, 0xFFFFFFFF));
}
// The size a new pin starts with.
std::pair<LONG, LONG> DefaultSize() {
  const vcam::PictureSize size = StudioSize().value_or(vcam::kFallbackOutputSize);
  return {size.width, size.height};
}

class PinTest : public testing::Test {
 protected:
  void SetUp() override {
    filter = CreateVcam();
    ASSERT_TRUE(filter);
    pin = FirstPin(filter.Get(), PINDIR_OUTPUT);
    ASSERT_TRUE(pin);
    ASSERT_HRESULT_SUCCEEDED(pin.As(&config));
  }

  // Width and height of GetFormat's type.
  std::pair<LONG, LONG> CurrentSize() {
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(config->GetFormat(&type), S_OK);
    if (!type) return {0, 0};
    const auto size = std::make_pair(Video(type)->bmiHeader.biWidth,
                                     Video(type)->bmiHeader.biHeight);
    FreeType(type);
    return size;
  }

  ComPtr<IBaseFilter> filter;
  ComPtr<IPin> pin;
  ComPtr<IAMStreamConfig> config;
};

TEST_F(PinTest, IsOneOutputPinNamedOut) {
  PIN_INFO info{};
  ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
  EXPECT_STREQ(info.achName, L"Out");
  EXPECT_EQ(info.dir, PINDIR_OUTPUT);
  EXPECT_TRUE(Adopt(info.pFilter));
  ComPtr<IAMLatency> latencyOnly;
  EXPECT_EQ(pin.As(&latencyOnly), E_NOINTERFACE);  // only through IAMPushSource
}

TEST_F(PinTest, OffersTheCurrentTypeThenEightSizesThenTheUsualOnes) {
  ComPtr<IEnumMediaTypes> types;
  ASSERT_EQ(pin->EnumMediaTypes(&types), S_OK);
  const auto [defaultWidth, defaultHeight] = DefaultSize();
  const LONG expected[][2] = {{defaultWidth, defaultHeight}, {80, 60},   {160, 120},
                              {240, 180}, {320, 240}, {400, 300}, {480, 360}, {560, 420},
                              {640, 480}};
  for (const auto& size : expected) {
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
    EXPECT_EQ(type->subtype, MEDIASUBTYPE_RGB24);
    EXPECT_EQ(Video(type)->bmiHeader.biWidth, size[0]);
    EXPECT_EQ(Video(type)->bmiHeader.biHeight, size[1]);
    EXPECT_EQ(Video(type)->AvgTimePerFrame, 333333);
    FreeType(type);
  }
  // Then each usual size in each format and rate, exactly as the stream capabilities list
  // them.
  const int last = vcam::LastOfferedPosition(StudioSize());
  for (int position = vcam::kFirstExtraPosition; position <= last; ++position) {
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(types->Next(1, &type, nullptr), S_OK) << position;
    AM_MEDIA_TYPE* listed = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    ASSERT_EQ(config->GetStreamCaps(position, &listed, reinterpret_cast<BYTE*>(&caps)), S_OK);
    EXPECT_EQ(type->subtype, listed->subtype) << position;
    EXPECT_EQ(std::memcmp(type->pbFormat, listed->pbFormat, sizeof(VIDEOINFOHEADER)), 0);
    const BITMAPINFOHEADER& h = Video(type)->bmiHeader;
    EXPECT_EQ(caps.MinOutputSize.cx, h.biWidth);
    EXPECT_EQ(caps.MaxOutputSize.cy, h.biHeight);
    EXPECT_EQ(type->lSampleSize, vcam::NormalizedHeader(h).biSizeImage);
    FreeType(type);
    FreeType(listed);
  }
  AM_MEDIA_TYPE* beyond = nullptr;
  EXPECT_EQ(types->Next(1, &beyond, nullptr), S_FALSE);
}

TEST_F(PinTest, AcceptsOnlyItsCurrentType) {
  VideoType current(DefaultSize().first, DefaultSize().second, 24, 333333);
  VideoType other(640, 480, 24, 333333);
  EXPECT_EQ(pin->QueryAccept(&current.type), S_OK);
  EXPECT_EQ(pin->QueryAccept(&other.type), S_FALSE);
}

TEST_F(PinTest, StreamCapsReportTheCurrentTypeAndTheTable) {
  int count = 0, size = 0;
  ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
  const int last = vcam::LastOfferedPosition(StudioSize());
  EXPECT_EQ(count, last + 1);
  EXPECT_EQ(size, 128);
  const auto [defaultWidth, defaultHeight] = DefaultSize();

  struct Case {
    int index;
    HRESULT hr;
    LONG width, height;
  };
  for (const Case& c : {Case{0, S_OK, defaultWidth, defaultHeight}, Case{1, S_OK, 80, 60},
                        Case{8, S_OK, 640, 480}, Case{last + 1, S_FALSE, 0, 0},
                        Case{-1, E_INVALIDARG, 0, 0}}) {
    AM_MEDIA_TYPE* type = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    caps.MinFrameInterval = -7;  // "nothing filled" shows as this staying
    EXPECT_EQ(config->GetStreamCaps(c.index, &type, reinterpret_cast<BYTE*>(&caps)), c.hr)
        << c.index;
    if (c.hr != S_OK) {
      EXPECT_EQ(type, nullptr);
      EXPECT_EQ(caps.MinFrameInterval, -7);
      continue;
    }
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Video(type)->bmiHeader.biWidth, c.width);
    EXPECT_EQ(Video(type)->bmiHeader.biHeight, c.height);
    EXPECT_EQ(caps.InputSize.cx, c.width);
    EXPECT_EQ(caps.InputSize.cy, c.height);
    EXPECT_EQ(caps.MinFrameInterval, 83333);
    EXPECT_EQ(caps.MaxFrameInterval, 100000000);
    FreeType(type);
  }
  AM_MEDIA_TYPE* type = nullptr;
  EXPECT_EQ(config->GetStreamCaps(0, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(config->GetStreamCaps(0, &type, nullptr), E_POINTER);
}

TEST_F(PinTest, SetFormatChangesTheCurrentType) {
  EXPECT_EQ(CurrentSize(), DefaultSize());
  VideoType encoder(1920, 1080, 24, 400000);
  ASSERT_EQ(config->SetFormat(&encoder.type), S_OK);
  EXPECT_EQ(CurrentSize(), std::make_pair(1920L, 1080L));
  EXPECT_EQ(sg_Shared.OutputWidth, 1920);
  EXPECT_EQ(sg_Shared.OutputHeight, 1080);
  EXPECT_EQ(sg_Shared.OutputImageSize, 1920 * 1080 * 3);
  EXPECT_EQ(pin->QueryAccept(&encoder.type), S_OK);

  AM_MEDIA_TYPE* type = nullptr;
  VIDEO_STREAM_CONFIG_CAPS caps{};
  ASSERT_EQ(config->GetStreamCaps(0, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
  EXPECT_EQ(Video(type)->bmiHeader.biWidth, 1920);
  EXPECT_EQ(Video(type)->AvgTimePerFrame, 400000);
  FreeType(type);
}

TEST_F(PinTest, SetFormatRefusesWhatItCannotServeAfterPublishingItsSize) {
  sg_Shared.OutputWidth = sg_Shared.OutputHeight = sg_Shared.OutputImageSize = 0;
  VideoType refused(801, 600, 32, 333333);
  refused.info.bmiHeader.biCompression = MAKEFOURCC('N', 'V', '1', '2');  // odd width for 4:2:0
  refused.info.bmiHeader.biBitCount = 12;
  refused.type.subtype = vcam::SubtypeOf(vcam::PixelFormat::Nv12);
  EXPECT_EQ(config->SetFormat(&refused.type), E_INVALIDARG);
  EXPECT_EQ(pin->QueryAccept(&refused.type), S_FALSE);
  EXPECT_EQ(CurrentSize(), DefaultSize());
  EXPECT_EQ(sg_Shared.OutputWidth, 801);
  EXPECT_EQ(sg_Shared.OutputHeight, 600);
  EXPECT_EQ(sg_Shared.OutputImageSize, 801 * 600 + 2 * 401 * 300);
  VideoType tooLarge(4100, 2000, 24, 333333);
  EXPECT_EQ(config->SetFormat(&tooLarge.type), E_INVALIDARG);
  VideoType mismatched(640, 480, 32, 333333);
  mismatched.type.subtype = MEDIASUBTYPE_RGB24;  // the header says 32 bits
  EXPECT_EQ(config->SetFormat(&mismatched.type), E_INVALIDARG);
  EXPECT_EQ(CurrentSize(), DefaultSize());
}

TEST_F(PinTest, SetFormatComputesTheImageSizeWhateverTheClientSaid) {
  // The client keeps the biSizeImage of the type it changed: 0, smaller or larger.
  for (DWORD stale : {0u, 230400u, 50000000u}) {
    VideoType yuy2(1280, 720, 16, 400000);
    yuy2.info.bmiHeader.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
    yuy2.info.bmiHeader.biSizeImage = stale;
    yuy2.type.lSampleSize = stale;
    yuy2.type.subtype = vcam::SubtypeOf(vcam::PixelFormat::Yuy2);
    ASSERT_EQ(config->SetFormat(&yuy2.type), S_OK) << stale;
    EXPECT_EQ(pin->QueryAccept(&yuy2.type), S_OK) << "the type it set, stale size and all";
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(config->GetFormat(&type), S_OK);
    EXPECT_EQ(Video(type)->bmiHeader.biSizeImage, 1280u * 720 * 2) << stale;
    EXPECT_EQ(type->lSampleSize, 1280u * 720 * 2) << stale;
    EXPECT_EQ(Video(type)->AvgTimePerFrame, 400000);
    EXPECT_EQ(sg_Shared.OutputImageSize, 1280 * 720 * 2);
    FreeType(type);
  }
}

TEST_F(PinTest, SetFormatWithBadTypesGivesBoundedErrors) {
  EXPECT_EQ(config->SetFormat(nullptr), E_POINTER);
  EXPECT_EQ(config->GetFormat(nullptr), E_POINTER);
  AM_MEDIA_TYPE noBlock{};
  noBlock.majortype = MEDIATYPE_Video;
  EXPECT_EQ(config->SetFormat(&noBlock), E_UNEXPECTED);
  VideoType shortBlock(640, 480, 24, 333333);
  shortBlock.type.cbFormat = 20;  // not a whole VIDEOINFOHEADER: never read as one
  EXPECT_EQ(config->SetFormat(&shortBlock.type), E_INVALIDARG);
  VideoType noRate(640, 480, 24, 0);
  EXPECT_EQ(config->SetFormat(&noRate.type), E_INVALIDARG);
  EXPECT_EQ(CurrentSize(), DefaultSize());
}

TEST_F(PinTest, ReportsTheCaptureCategory) {
  ComPtr<IKsPropertySet> properties;
  ASSERT_HRESULT_SUCCEEDED(pin.As(&properties));
  GUID category{};
  DWORD returned = 0;
  ASSERT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category,
                            sizeof category, &returned),
            S_OK);
  EXPECT_EQ(category, PIN_CATEGORY_CAPTURE);
  EXPECT_EQ(returned, 16u);

  returned = 0;
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, nullptr, 0,
                            &returned),
            S_OK);
  EXPECT_EQ(returned, 16u);
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 8,
                            &returned),
            E_UNEXPECTED);
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, nullptr, 0,
                            nullptr),
            E_POINTER);
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_MEDIUM, nullptr, 0, &category,
                            16, &returned),
            E_PROP_ID_UNSUPPORTED);
  EXPECT_EQ(properties->Get(PIN_CATEGORY_CAPTURE, AMPROPERTY_PIN_CATEGORY, nullptr, 0,
                            &category, 16, &returned),
            E_PROP_SET_UNSUPPORTED);
  EXPECT_EQ(properties->Set(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category,
                            16),
            E_NOTIMPL);
  DWORD support = 0;
  EXPECT_EQ(properties->QuerySupported(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, &support),
            S_OK);
  EXPECT_EQ(support, static_cast<DWORD>(KSPROPERTY_SUPPORT_GET));
  EXPECT_EQ(properties->QuerySupported(AMPROPSETID_Pin, AMPROPERTY_PIN_MEDIUM, &support),
            E_PROP_ID_UNSUPPORTED);
}

TEST_F(PinTest, IsALivePushSourceWithLatency30) {
  ComPtr<IAMPushSource> push;
  ASSERT_HRESULT_SUCCEEDED(pin.As(&push));
  REFERENCE_TIME latency = 0;
  ASSERT_EQ(push->GetLatency(&latency), S_OK);
  EXPECT_EQ(latency, 30);
  ULONG flags = 7;
  EXPECT_EQ(push->GetPushSourceFlags(&flags), S_OK);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(push->SetPushSourceFlags(1), E_NOTIMPL);
  EXPECT_EQ(push->SetStreamOffset(123456), S_OK);
  REFERENCE_TIME offset = 0;
  EXPECT_EQ(push->GetStreamOffset(&offset), S_OK);
  EXPECT_EQ(offset, 123456);
  REFERENCE_TIME max = 0;
  EXPECT_EQ(push->GetMaxStreamOffset(&max), S_OK);
  EXPECT_EQ(max, 315360000000000);
  EXPECT_EQ(push->SetMaxStreamOffset(5), S_OK);
  EXPECT_EQ(push->GetLatency(nullptr), E_POINTER);
  EXPECT_EQ(push->GetStreamOffset(nullptr), E_POINTER);
  EXPECT_EQ(push->GetMaxStreamOffset(nullptr), E_POINTER);
  EXPECT_EQ(push->GetPushSourceFlags(nullptr), E_POINTER);
}

}  // namespace
