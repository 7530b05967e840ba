// The capture tools' own rules: options, time-stamp figures, the CSV and BMP they write.

#include <gtest/gtest.h>

#include <cstring>

#include "bench_figures.h"
#include "capture_device.h"
#include "command_line.h"
#include "fmle_options.h"
#include "frame_report.h"
#include "recorder_options.h"

using namespace vexlo::tools;

namespace {

FrameRecord Stamped(REFERENCE_TIME start, LONGLONG arrival) {
  FrameRecord r;
  r.hasTime = true;
  r.start = start;
  r.stop = start + 400000;
  r.arrivalCounter = arrival;
  r.arrivalStreamTime = start + 20000;
  r.bytes = 6220800;
  return r;
}

}  // namespace

TEST(CommandLine, SizesAndNumbers) {
  EXPECT_EQ(ParseSize(L"1920x1080"), std::make_pair(1920, 1080));
  EXPECT_EQ(ParseSize(L"320X240"), std::make_pair(320, 240));
  EXPECT_FALSE(ParseSize(L"1920"));
  EXPECT_FALSE(ParseSize(L"0x10"));
  EXPECT_FALSE(ParseSize(L"-5x10"));
  EXPECT_FALSE(ParseSize(L"9000x10"));
  EXPECT_EQ(ParseSecondsAsMs(L"2.5", 100, 10000), 2500);
  EXPECT_EQ(ParseSecondsAsMs(L"30", 100, 100000), 30000);
  EXPECT_FALSE(ParseSecondsAsMs(L"1.2345", 0, 10000));
  EXPECT_FALSE(ParseSecondsAsMs(L"0.05", 100, 10000));
  EXPECT_FALSE(ParseInteger(L"12a", 0, 100));
  EXPECT_FALSE(ParseInteger(L"", 0, 100));
}

TEST(CommandLine, RejectsMalformedOptionLists) {
  std::map<std::wstring, std::wstring> values;
  std::wstring error;
  EXPECT_FALSE(SplitOptions({L"--seconds"}, {L"seconds"}, &values, &error));
  EXPECT_FALSE(SplitOptions({L"seconds", L"3"}, {L"seconds"}, &values, &error));
  EXPECT_FALSE(SplitOptions({L"--speed", L"3"}, {L"seconds"}, &values, &error));
  EXPECT_FALSE(SplitOptions({L"--seconds", L"3", L"--seconds", L"4"}, {L"seconds"}, &values, &error));
  EXPECT_TRUE(SplitOptions({L"--seconds", L"3"}, {L"seconds"}, &values, &error));
  EXPECT_EQ(values[L"seconds"], L"3");
}

TEST(FmleOptions, DefaultsAreTheEncodersCaptureFormat) {
  FmleOptions options;
  std::wstring error;
  ASSERT_TRUE(ParseFmleOptions({}, &options, &error));
  EXPECT_EQ(options.device, L"Vexlo Streaming VirtualCam");
  EXPECT_EQ(options.width, 1920);
  EXPECT_EQ(options.height, 1080);
  EXPECT_EQ(FrameDurationForRate(options.framesPerSecond), 400000);
}

TEST(FmleOptions, ParsesEveryOption) {
  FmleOptions options;
  std::wstring error;
  ASSERT_TRUE(ParseFmleOptions({L"--device", L"Cam", L"--size", L"640x480", L"--fps", L"30",
                                L"--seconds", L"1.5", L"--out", L"C:\\x", L"--save-frame",
                                L"none", L"--preview", L"on"},
                               &options, &error))
      << error;
  EXPECT_EQ(options.device, L"Cam");
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.framesPerSecond, 30);
  EXPECT_EQ(options.durationMs, 1500);
  EXPECT_EQ(options.outputFolder, L"C:\\x");
  EXPECT_EQ(options.saveFrame, -1);
  EXPECT_TRUE(options.preview);
  EXPECT_FALSE(ParseFmleOptions({L"--fps", L"0"}, &options, &error));
  EXPECT_FALSE(ParseFmleOptions({L"--preview", L"yes"}, &options, &error));
}

TEST(RecorderOptions, NeedsAnOutputFile) {
  RecorderOptions options;
  std::wstring error;
  EXPECT_FALSE(ParseRecorderOptions({L"--seconds", L"2"}, &options, &error));
  ASSERT_TRUE(ParseRecorderOptions({L"--out", L"a.avi", L"--seconds", L"2"}, &options, &error));
  EXPECT_EQ(options.outputFile, L"a.avi");
  EXPECT_EQ(options.durationMs, 2000);
}

TEST(BenchOptions, DefaultsToThirtySecondsAt1080p25) {
  BenchOptions options;
  std::wstring error;
  ASSERT_TRUE(ParseBenchOptions({}, &options, &error));
  EXPECT_EQ(options.durationMs, 30000);
  EXPECT_EQ(options.framesPerSecond, 25);
  EXPECT_FALSE(ParseBenchOptions({L"--seconds", L"0.5"}, &options, &error));
}

TEST(BenchOptions, SceneIsEmptyUnlessNamed) {
  BenchOptions options;
  std::wstring error;
  ASSERT_TRUE(ParseBenchOptions({}, &options, &error));
  EXPECT_EQ(options.scene, BenchScene::Empty);
  ASSERT_TRUE(ParseBenchOptions({L"--scene", L"standard"}, &options, &error));
  EXPECT_EQ(options.scene, BenchScene::Standard);
  EXPECT_STREQ(SceneName(options.scene), "standard");
  EXPECT_FALSE(ParseBenchOptions({L"--scene", L"video"}, &options, &error));
}

TEST(BenchScenes, StandardHoldsEveryKindAndEachKindItself) {
  const SceneKinds all = KindsOf(BenchScene::Standard);
  EXPECT_TRUE(all.screen && all.image && all.marquee && all.text && all.camera);
  const SceneKinds none = KindsOf(BenchScene::Empty);
  EXPECT_FALSE(none.screen || none.image || none.marquee || none.text || none.camera);
  const SceneKinds marquee = KindsOf(BenchScene::Marquee);
  EXPECT_TRUE(marquee.marquee);
  EXPECT_FALSE(marquee.text || marquee.screen || marquee.image || marquee.camera);
}

TEST(FrameReport, CountsExactSpacingAndSkippedFrames) {
  // 0, 1, 2, then 5 (two skipped), then 6.
  std::vector<FrameRecord> records = {Stamped(0, 0), Stamped(400000, 400000),
                                      Stamped(800000, 800000), Stamped(2000000, 2000000),
                                      Stamped(2400000, 2400000)};
  const StampStats stats = AnalyseStamps(records, 400000);
  EXPECT_EQ(stats.frames, 5);
  EXPECT_EQ(stats.stamped, 5);
  EXPECT_EQ(stats.exactSpacing, 3);
  EXPECT_EQ(stats.otherSpacing, 1);
  EXPECT_EQ(stats.skipped, 2);
  EXPECT_EQ(stats.lastStart, 2400000);
  // A counter of 10 MHz: 2,400,000 ticks for 4 intervals = 0.24 s.
  EXPECT_NEAR(ArrivalRate(records, 10000000), 4 / 0.24, 1e-9);
}

TEST(FrameReport, PercentileIsNearestRank) {
  std::vector<double> values;
  for (int i = 100; i >= 1; --i) values.push_back(i);
  EXPECT_EQ(Percentile(values, 0.5), 50);
  EXPECT_EQ(Percentile(values, 0.99), 99);
  EXPECT_EQ(Percentile(values, 1.0), 100);
  EXPECT_EQ(Percentile({}, 0.5), 0);
}

TEST(FrameReport, CsvHasOneLinePerFrame) {
  FrameRecord unstamped;
  unstamped.arrivalCounter = 10000;
  const std::string csv = FormatFrameCsv({Stamped(0, 0), unstamped}, 10000000);
  EXPECT_EQ(csv,
            "index,start,stop,arrival_ms,arrival_stream_time,bytes,discontinuity\n"
            "0,0,400000,0.000,20000,6220800,0\n"
            "1,,,1.000,0,0,0\n");
}

TEST(FrameReport, BmpCarriesHeaderAndPixels) {
  const CMediaType type = MakeRgb24VideoType(2, 2, 400000);
  const BITMAPINFOHEADER header = reinterpret_cast<VIDEOINFOHEADER*>(type.Format())->bmiHeader;
  ASSERT_EQ(header.biSizeImage, 16u);  // rows of 6 bytes padded to 8
  std::vector<BYTE> pixels(16, 0x7F);
  const std::string bmp = BuildBmpFile(header, pixels.data(), pixels.size());
  ASSERT_EQ(bmp.size(), 14u + 40u + 16u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  BITMAPINFOHEADER stored;
  std::memcpy(&stored, bmp.data() + 14, sizeof stored);
  EXPECT_EQ(stored.biWidth, 2);
  EXPECT_EQ(stored.biBitCount, 24);
  EXPECT_EQ(static_cast<BYTE>(bmp.back()), 0x7F);
  EXPECT_TRUE(BuildBmpFile(header, pixels.data(), 15).empty());
}

TEST(BenchFigures, LatenessGapsAndFillCost) {
  std::vector<FrameRecord> records = {Stamped(0, 0), Stamped(400000, 400000),
                                      Stamped(1200000, 1200000)};
  const BenchFigures f =
      ComputeBenchFigures(records, 400000, 10000000, {10000, 20000, 30000}, 10000000);
  EXPECT_EQ(f.frames, 3);
  EXPECT_EQ(f.skipped, 1);
  EXPECT_EQ(f.gapStartsSeconds, std::vector<double>{0.08});  // the slot at 800,000 is missing
  EXPECT_EQ(f.offGrid, 0);
  EXPECT_DOUBLE_EQ(f.lateness.median, 2.0);  // arrival stream time 20,000 after each start
  EXPECT_DOUBLE_EQ(f.fillMs.median, 2.0);
  EXPECT_DOUBLE_EQ(f.fillMs.maximum, 3.0);
  EXPECT_DOUBLE_EQ(f.intervalError.maximum, 40.0);  // 80 ms against 40 ms
}

TEST(BenchFigures, TicksInMsAndSustainableRate) {
  const Distribution d = DescribeTicks({100000, 200000, 400000}, 10000000);  // 10 MHz
  EXPECT_EQ(d.count, 3u);
  EXPECT_DOUBLE_EQ(d.median, 20.0);
  EXPECT_DOUBLE_EQ(d.maximum, 40.0);
  EXPECT_DOUBLE_EQ(SustainableRate(d), 50.0);
  EXPECT_EQ(DescribeTicks({1, 2}, 0).count, 0u);
  EXPECT_EQ(SustainableRate(Distribution{}), 0.0);
}
