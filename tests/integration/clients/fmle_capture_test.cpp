// The encoder stand-in captures the virtual camera at the encoder's format: 1920 x 1080,
// 24 bits, 25 frames per second, as a separate process that finds the camera by name.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "camera_under_test.h"
#include "capture_device.h"
#include "child_process.h"
#include "emulation.h"

using namespace vexlo::test;

namespace {

constexpr int kSeconds = 4;
constexpr long long kFrameDuration = 400000;
constexpr long kImageBytes = 1920 * 3 * 1080;

std::map<std::string, std::string> ReadSummary(const std::wstring& path) {
  std::map<std::string, std::string> values;
  std::istringstream lines(ReadFileBytes(path));
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

struct CsvFrame {
  long long start = -1;
  long long stop = -1;
  long bytes = 0;
};

std::vector<CsvFrame> ReadFrames(const std::wstring& path) {
  std::vector<CsvFrame> frames;
  std::istringstream lines(ReadFileBytes(path));
  std::string line;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    if (cells.size() < 6) continue;
    CsvFrame frame;
    if (!cells[1].empty()) frame.start = std::stoll(cells[1]);
    if (!cells[2].empty()) frame.stop = std::stoll(cells[2]);
    frame.bytes = std::stol(cells[5]);
    frames.push_back(frame);
  }
  return frames;
}

class FmleCaptureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    registered_ = vexlo::tools::RegisterModule(ProgramDirectory() + L"\\" + CameraModule());
  }
  static void TearDownTestSuite() { CoUninitialize(); }
  static HRESULT registered_;
};
HRESULT FmleCaptureTest::registered_ = E_FAIL;

TEST_F(FmleCaptureTest, ReceivesFullHdFramesAt25PerSecond) {
  ASSERT_EQ(registered_, S_OK) << "DllRegisterServer of the camera module";
  const std::wstring folder = ProgramDirectory() + L"\\" + UniqueName(L"fmle_capture");
  ChildProcess encoder(L"FlashMediaLiveEncoder.exe",
                       L"--device \"" + CameraName() + L"\" --size 1920x1080 --fps 25 --seconds " +
                           std::to_wstring(kSeconds) + L" --save-frame 10 --out \"" + folder + L"\"");
  ASSERT_TRUE(encoder.Started());
  ASSERT_EQ(encoder.Wait(60000), 0u);

  auto summary = ReadSummary(folder + L"\\summary.txt");
  EXPECT_EQ(summary["width"], "1920");
  EXPECT_EQ(summary["height"], "1080");
  EXPECT_EQ(summary["bit_count"], "24");
  EXPECT_EQ(summary["frame_duration"], "400000");

  const std::vector<CsvFrame> frames = ReadFrames(folder + L"\\frames.csv");
  // 25 per second over the run, give or take start-up and the last frame in flight. Under
  // emulation the camera composes fewer a second: there the frames need only keep coming.
  const bool emulated = vexlo::test::RunsEmulated();
  EXPECT_GE(frames.size(), static_cast<size_t>(emulated ? 10 : kSeconds * 25 * 85 / 100));
  EXPECT_LE(frames.size(), static_cast<size_t>(kSeconds * 25 + 8));
  ASSERT_FALSE(frames.empty());

  size_t exact = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].bytes, kImageBytes) << "frame " << i;
    ASSERT_GE(frames[i].start, 0) << "frame " << i << " has no time stamp";
    EXPECT_EQ(frames[i].stop - frames[i].start, kFrameDuration) << "frame " << i;
    EXPECT_EQ(frames[i].start % kFrameDuration, 0) << "frame " << i;
    if (i > 0) {
      const long long gap = frames[i].start - frames[i - 1].start;
      EXPECT_GT(gap, 0) << "frame " << i;
      if (gap == kFrameDuration) ++exact;
    }
  }
  // Skips are allowed after a stall, but a healthy run is almost all consecutive frames.
  if (!emulated) {
    EXPECT_GE(exact * 100, (frames.size() - 1) * 95);
  }

  // The empty scene: black with the mouse pointer, so nearly every byte is zero.
  const std::string bmp = ReadFileBytes(folder + L"\\frame_10.bmp");
  ASSERT_EQ(bmp.size(), 14u + 40u + static_cast<size_t>(kImageBytes));
  size_t lit = 0;
  for (size_t i = 54; i < bmp.size(); ++i) lit += bmp[i] != 0;
  EXPECT_LT(lit, static_cast<size_t>(kImageBytes / 100));

  if (!HasFailure()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);  // kept for a look when the test fails
  }
}

}  // namespace
