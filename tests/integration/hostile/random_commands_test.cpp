// A long run of random commands (fixed seed) against a camera streaming in another process:
// well-formed and hostile records through the real sender, and raw writes into the command
// block that ignore the protocol. A watcher thread notes each frame that reaches the preview
// block; the run prints the longest gap between two frames, and the camera must live through
// it, keep its frames coming, and hold only layers that passed their checks.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "command_channel.h"
#include "hosted_camera.h"
#include "layer_checks.h"
#include "object_names.h"

using namespace composertest;
using vexlo::SendStatus;

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;
constexpr uint32_t kSeed = 20261217;
constexpr int kCommands = 2000;
// A stalled camera: no frame for 25 frame intervals. (The run prints its longest gap; the
// camera's goal is under 200 ms, a figure for the benchmark, not for a test on a shared
// machine.)
constexpr ULONGLONG kStalledMs = 1000;
constexpr ULONGLONG kTwoFramesMs = 80;  // at 25 frames per second

// Notes the arrival of every frame in the preview block (the composer writes the header
// with each frame, so a cleared header comes back only with a new one).
class FrameWatch {
 public:
  explicit FrameWatch(Preview& preview) : preview_(preview) {
    thread_.Reset(CreateThread(nullptr, 0, &FrameWatch::Run, this, 0, nullptr));
  }
  ~FrameWatch() { Stop(); }
  void Stop() {
    if (!thread_) return;
    stop_ = true;
    WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
  }
  bool Started() const { return static_cast<bool>(thread_); }
  ULONGLONG LongestGapMs() const { return longestGap_; }
  long Frames() const { return frames_; }
  // Frames that came more than two frame intervals after the one before.
  long LateFrames() const { return lateFrames_; }
  // Time since the last frame arrived.
  ULONGLONG SinceLastFrameMs() const { return GetTickCount64() - lastFrame_; }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<FrameWatch*>(self)->Watch();
    return 0;
  }
  void Watch() {
    lastFrame_ = GetTickCount64();
    preview_.Clear();
    while (!stop_) {
      if (preview_.Width() == kWidth && preview_.Height() == kHeight) {
        const ULONGLONG now = GetTickCount64();
        const ULONGLONG gap = now - lastFrame_;
        if (frames_ > 0 && gap > longestGap_) longestGap_ = gap;
        if (frames_ > 0 && gap > kTwoFramesMs) ++lateFrames_;
        lastFrame_ = now;
        ++frames_;
        preview_.Clear();
      }
      Sleep(1);
    }
  }

  Preview& preview_;
  vexlo::UniqueHandle thread_;
  std::atomic<bool> stop_{false};
  std::atomic<ULONGLONG> longestGap_{0};
  std::atomic<ULONGLONG> lastFrame_{0};
  std::atomic<long> frames_{0};
  std::atomic<long> lateFrames_{0};
};

// The command block as any process that can open it sees it, written without its lock.
class RawWriter : public vexlo::CommandChannel {
 public:
  RawWriter() { wake_.Reset(OpenEventW(EVENT_MODIFY_STATE, FALSE, vexlo::names::kModifyLayerEvent)); }
  // Random bytes over the command (code and record); sometimes over the whole block,
  // receivers' slots included.
  void Scribble(std::mt19937& random) {
    auto* bytes = reinterpret_cast<uint8_t*>(Block());
    const size_t span = random() % 10 == 0 ? sizeof(vexlo::CommandBlock) : sizeof(ModifyLayerInfo);
    const size_t count = 1 + random() % 64;
    for (size_t i = 0; i < count; ++i) bytes[random() % span] = static_cast<uint8_t>(random());
    if (random() % 2 == 0) Block()->Command.Command = static_cast<LayerCommand>(random() % 40 - 5);
    if (wake_) SetEvent(wake_.Get());
  }

 private:
  vexlo::UniqueHandle wake_;
};

// Random commands: records of every kind, good, damaged and hostile.
class CommandSource {
 public:
  CommandSource(uint32_t seed, std::wstring picture) : random_(seed), picture_(std::move(picture)) {}

  std::mt19937& Random() { return random_; }

  float Fraction() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }
  // A number that a hostile sender might put anywhere a fraction belongs.
  float AnyNumber() {
    switch (random_() % 8) {
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return std::numeric_limits<float>::infinity();
      case 2: return -std::numeric_limits<float>::infinity();
      case 3: return std::uniform_real_distribution<float>(-1e30f, 1e30f)(random_);
      case 4: return std::uniform_real_distribution<float>(-40.0f, 40.0f)(random_);
      default: return Fraction();
    }
  }
  // Mostly a rectangle within the picture, sometimes anything.
  LayerRect Rect() {
    if (random_() % 4 == 0) return {AnyNumber(), AnyNumber(), AnyNumber(), AnyNumber()};
    const float w = 0.05f + 0.6f * Fraction(), h = 0.05f + 0.6f * Fraction();
    return {(1.0f - w) * Fraction(), (1.0f - h) * Fraction(), w, h};
  }
  int32_t Id() { return static_cast<int32_t>(random_() % 80) - 5; }
  int32_t Kind() { return static_cast<int32_t>(random_() % 7) - 1; }

  TextLayerInfo Text() {
    TextLayerInfo record{};
    std::wcscpy(record.Text, L"Vexlo random");
    record.Length = 12;
    std::wcscpy(record.FaceName, L"Arial");
    record.FontSize = static_cast<int32_t>(8 + random_() % 60);
    record.Placement = Rect();
    record.Marquee = static_cast<int32_t>(random_() % 2);
    record.Fast = static_cast<int32_t>(random_() % 2);
    record.Color = random_() & 0xFFFFFF;
    if (random_() % 6 == 0) Damage(record);
    return record;
  }
  ImageLayerInfo Image() {
    ImageLayerInfo record{};
    std::wcsncpy(record.Path, picture_.c_str(), kMaxPathChars - 1);
    record.Placement = Rect();
    if (random_() % 6 == 0) Damage(record);
    return record;
  }
  ScreenLayerInfo Screen() {
    ScreenLayerInfo record{};
    record.Source = Rect();
    record.Placement = Rect();
    record.Scaled = static_cast<int32_t>(random_() % 2);
    if (random_() % 6 == 0) Damage(record);
    return record;
  }

 private:
  template <class Record>
  void Damage(Record& record) {
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (int i = 0; i < 16; ++i) bytes[random_() % sizeof record] = static_cast<uint8_t>(random_());
  }

  std::mt19937 random_;
  std::wstring picture_;
};

struct RunCounts {
  int sent = 0, refused = 0, busy = 0, raw = 0;
};

void SendOne(CommandSource& source, vexlo::CommandSender& sender, RawWriter& raw,
             RunCounts& counts) {
  std::mt19937& random = source.Random();
  int32_t id = -1;
  SendStatus status = SendStatus::Sent;
  switch (random() % 16) {
    case 0:
    case 1: {
      TextLayerInfo record = source.Text();
      status = sender.SendAdd(LayerCommand::AddText, record, &id);
      break;
    }
    case 2: {
      ImageLayerInfo record = source.Image();
      status = sender.SendAdd(LayerCommand::AddImage, record, &id);
      break;
    }
    case 3: {
      ScreenLayerInfo record = source.Screen();
      status = sender.SendAdd(LayerCommand::AddScreen, record, &id);
      break;
    }
    case 4: {
      CameraLayerInfo record{};
      status = sender.SendAdd(LayerCommand::AddCamera, record, &id);
      break;
    }
    case 5: {
      TextLayerInfo record = source.Text();
      record.Id = source.Id();
      status = sender.Send(LayerCommand::UpdateText, record);
      break;
    }
    case 6: {
      ImageLayerInfo record = source.Image();
      record.Id = source.Id();
      status = sender.Send(LayerCommand::UpdateImage, record);
      break;
    }
    case 7: {
      ScreenLayerInfo record = source.Screen();
      record.Id = source.Id();
      status = sender.Send(LayerCommand::UpdateScreen, record);
      break;
    }
    case 8:
      status = sender.Send(LayerCommand::RemoveLayer,
                           LayerCommandArgs{source.Kind(), source.Id(), 0});
      break;
    case 9:
      status = sender.Send(LayerCommand::MoveLayer,
                           LayerCommandArgs{source.Id(), source.Id(), source.Kind()});
      break;
    case 10:
      status = sender.Send(LayerCommand::SetVisible,
                           LayerCommandArgs{0, source.Id(), static_cast<int32_t>(random() % 3) - 1});
      break;
    case 11:
      status = sender.Send(LayerCommand::SelectLayer,
                           LayerCommandArgs{source.Kind(), source.Id(), 0});
      break;
    case 12:
      status = sender.Send(random() % 8 == 0 ? LayerCommand::ClearLayers
                                             : LayerCommand::ClearSelection,
                           LayerCommandArgs{});
      break;
    default:
      raw.Scribble(random);
      ++counts.raw;
      return;
  }
  if (status == SendStatus::Sent) {
    ++counts.sent;
  } else if (status == SendStatus::Busy) {
    ++counts.busy;
  } else {
    ++counts.refused;
  }
}

// At most a full scene, each layer of a drawn kind with an id a layer can have. A dump that could not have the scene lock (-1) says nothing.
void ExpectOnlyCheckedLayers(const vcamhost::SceneDump& dump) {
  EXPECT_LE(dump.Result, static_cast<int32_t>(kMaxSceneLayers));
  for (int32_t i = 0; i < dump.Result && i < vcamhost::kMaxDumpedLayers; ++i) {
    const vcamhost::SceneDumpRow& row = dump.Rows[i];
    EXPECT_TRUE(row.Kind >= 0 && row.Kind <= 3) << "kind " << row.Kind;
    EXPECT_TRUE(row.Id >= 0 && row.Id <= vexlo::kMaxLayerId) << "id " << row.Id;
  }
}

TEST(RandomCommands, TheCameraLivesThroughAFixedRandomRunAndItsFramesKeepComing) {
  CurrentProfileValue profile;  // restored last
  ScratchFolder folder;
  ASSERT_TRUE(profile.Set(folder.File(L"no_such_profile.pro")));
  const std::wstring picture = folder.File(L"picture.bmp");
  ASSERT_TRUE(WriteSolidBitmap(picture, 64, 48, RGB(30, 160, 90)));
  Preview preview;
  ASSERT_TRUE(preview.IsOpen());
  preview.Clear();
  HostedCamera host(L"--width 640 --height 360");
  ASSERT_TRUE(host.Ready()) << "vcam_host did not start";
  ASSERT_TRUE(preview.WaitForPicture(kWidth, kHeight));

  FrameWatch watch(preview);
  ASSERT_TRUE(watch.Started());
  vexlo::CommandSender sender(1000);
  RawWriter raw;
  ASSERT_TRUE(raw.IsOpen());
  CommandSource source(kSeed, picture);
  RunCounts counts;
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < kCommands; ++i) {
    SendOne(source, sender, raw, counts);
    if (i % 100 == 99) ExpectOnlyCheckedLayers(host.Dump());
  }
  const ULONGLONG runMs = GetTickCount64() - start;
  // Frames still come after the run.
  Sleep(500);
  const ULONGLONG quiet = watch.SinceLastFrameMs();
  watch.Stop();

  const vcamhost::SceneDump dump = host.Dump();
  std::printf("%d commands in %llu ms: %d sent, %d refused or unanswered, %d busy, %d raw writes;"
              " %ld frames, %ld later than two frame times, longest gap %llu ms;"
              " %d layers at the end\n",
              kCommands, static_cast<unsigned long long>(runMs), counts.sent, counts.refused,
              counts.busy, counts.raw, watch.Frames(), watch.LateFrames(),
              static_cast<unsigned long long>(watch.LongestGapMs()), dump.Result);
  EXPECT_LT(quiet, kStalledMs) << "no frame after the run";
  EXPECT_LT(watch.LongestGapMs(), kStalledMs);
  ASSERT_GE(dump.Result, 0) << "the scene could not be read";
  ExpectOnlyCheckedLayers(dump);
  EXPECT_EQ(host.Stop(), 0u) << "the camera's process did not end cleanly";
}

}  // namespace
