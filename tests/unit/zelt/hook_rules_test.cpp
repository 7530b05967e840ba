// Which programs the hook leaves alone, which game writes the picture, when frames count as
// stopped or due, how a large frame is fitted; and the sequence protocol between a game
// writing frames and a camera reading them, also against a hostile header.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "game_frame_sync.h"
#include "hook_rules.h"

namespace {

using zelt::FrameCopy;
using zelt::FrameForm;
using zelt::FrameRead;

TEST(HookRules, ProgramsLeftAloneWhateverTheyLoad) {
  for (const wchar_t* name : {L"VexloStreaming.exe", L"vexlostreaming.EXE", L"zelt_hook_host.exe",
                              L"FlashMediaLiveEncoder.exe", L"explorer.exe", L"dwm.exe",
                              L"winedevice.exe", L"services.exe"}) {
    EXPECT_TRUE(zelt::IsExcludedProgram(name)) << testing::PrintToString(std::wstring(name));
  }
  for (const wchar_t* name : {L"d3d9game.exe", L"game.exe", L"explorer.exe.exe", L"", L"Vexlo.exe"}) {
    EXPECT_FALSE(zelt::IsExcludedProgram(name)) << testing::PrintToString(std::wstring(name));
  }
}

TEST(HookRules, TheForegroundGameTakesThePictureOthersWaitForTheWriterToStop) {
  struct Case {
    bool foreground;
    zelt::WriterView writer;
    uint32_t now;
    bool takes;
  };
  const uint32_t self = 10, other = 20;
  const Case cases[] = {
      {true, {other, 1000, true}, 1001, true},       // in the foreground: always
      {false, {0, 0, false}, 1000, true},            // nobody wrote yet
      {false, {self, 1000, false}, 1001, true},      // it wrote the last frame itself
      {false, {other, 1000, false}, 1100, false},    // another game writes
      {false, {other, 1000, true}, 1250, false},     // ... until kWriterYieldMs
      {false, {other, 1000, true}, 1251, true},      // then it stopped
      {false, {other, 0xFFFFFFF0u, false}, 0x10, false},  // across the tick's wrap
      {false, {other, 0xFFFFFF00u, false}, 0x10, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zelt::ShouldTakeFrame(self, c.foreground, c.writer, c.now), c.takes)
        << "writer " << c.writer.processId << " at " << c.writer.tick << ", now " << c.now;
  }
}

TEST(HookRules, FramesStopAfterTheirTimeAndAreDueAtTheirRate) {
  EXPECT_FALSE(zelt::FramesStopped(1000, 1000 + zelt::kFramesStopMs));
  EXPECT_TRUE(zelt::FramesStopped(1000, 1001 + zelt::kFramesStopMs));
  EXPECT_FALSE(zelt::FramesStopped(0xFFFFFFF0u, 0x10));
  // Frames-arriving clears within a second of the last frame.
  EXPECT_LE(zelt::kFramesStopMs + zelt::kWatchdogPeriodMs, 1000u);

  EXPECT_TRUE(zelt::FrameDue(0, 5, 60));  // nothing copied yet
  EXPECT_FALSE(zelt::FrameDue(1000, 1015, 60));
  EXPECT_TRUE(zelt::FrameDue(1000, 1016, 60));
  EXPECT_TRUE(zelt::FrameDue(1000, 1001, 1000));
  EXPECT_FALSE(zelt::FrameDue(1000, 1015, 0));  // a rate out of range counts as 60
  EXPECT_TRUE(zelt::FrameDue(1000, 1016, 5000));
}

TEST(HookRules, AFrameKeepsItsSizeWhenItFitsElseShrinksWithItsAspect) {
  const uint64_t screen = 1280ull * 1024 * 4;
  FrameForm f = zelt::FitFrame(640, 360, screen);
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 360);
  EXPECT_EQ(f.pitch, 640 * 4);
  EXPECT_EQ(f.bytesPerPixel, 4);

  f = zelt::FitFrame(3840, 2160, screen);
  EXPECT_LE(uint64_t(f.pitch) * f.height, screen);
  EXPECT_GE(uint64_t(f.pitch) * f.height, screen * 9 / 10);
  EXPECT_NEAR(double(f.width) / f.height, 16.0 / 9.0, 0.01);

  EXPECT_EQ(zelt::FitFrame(0, 10, screen).width, 0);
  EXPECT_EQ(zelt::FitFrame(10, 10, 3).width, 0);  // not even one pixel fits
}

// A header and pixel area as the mapping holds them.
struct Pixels {
  explicit Pixels(size_t bytes) : bytes(bytes, 0) {}
  GamePixelHeader header{};
  std::vector<uint8_t> bytes;

  bool Write(uint8_t value, FrameForm form, uint32_t now = 1000) {
    uint32_t ticket = 0;
    if (!zelt::BeginFrameWrite(header, 7, now, &ticket)) return false;
    for (int32_t y = 0; y < form.height; ++y) {
      std::memset(bytes.data() + size_t(form.pitch) * y, value,
                  size_t(form.width) * form.bytesPerPixel);
    }
    zelt::EndFrameWrite(header, ticket, form, true, now);
    return true;
  }
  FrameRead Read(FrameCopy* copy) { return zelt::ReadFrame(header, bytes.data(), bytes.size(), copy); }
};

TEST(GameFrameSync, AWholeFrameIsReadOnceAndAFrameBeingWrittenIsNot) {
  Pixels pixels(64 * 32 * 4);
  FrameCopy copy;
  EXPECT_EQ(pixels.Read(&copy), FrameRead::Invalid);  // nothing written yet
  ASSERT_TRUE(pixels.Write(0x5A, {16, 8, 64, 4}));
  ASSERT_EQ(pixels.Read(&copy), FrameRead::Copied);
  EXPECT_EQ(copy.form.width, 16);
  EXPECT_EQ(copy.form.height, 8);
  EXPECT_EQ(copy.form.pitch, 16 * 4);  // rows packed in the copy
  ASSERT_EQ(copy.pixels.size(), 16u * 8 * 4);
  EXPECT_EQ(copy.pixels.front(), 0x5A);
  EXPECT_EQ(copy.pixels.back(), 0x5A);
  EXPECT_EQ(pixels.Read(&copy), FrameRead::Unchanged);

  // A writer in the middle of a frame: readers keep their copy, a second writer waits.
  uint32_t ticket = 0;
  ASSERT_TRUE(zelt::BeginFrameWrite(pixels.header, 8, 2000, &ticket));
  EXPECT_EQ(pixels.Read(&copy), FrameRead::Busy);
  EXPECT_EQ(copy.pixels.front(), 0x5A);
  uint32_t second = 0;
  EXPECT_FALSE(zelt::BeginFrameWrite(pixels.header, 9, 2000 + zelt::kStuckWriterMs - 1, &second));
  // One that died there is passed after kStuckWriterMs.
  EXPECT_TRUE(zelt::BeginFrameWrite(pixels.header, 9, 2000 + zelt::kStuckWriterMs, &second));
  EXPECT_EQ(second % 2, 1u);
  zelt::EndFrameWrite(pixels.header, second, {4, 4, 16, 4}, false, 2600);
  EXPECT_EQ(pixels.Read(&copy), FrameRead::Copied);
  EXPECT_EQ(copy.form.width, 4);
  EXPECT_EQ(pixels.header.WriterProcessId, 9u);
  EXPECT_TRUE(zelt::FrameIsFresh(pixels.header, 2600 + zelt::kFrameFreshMs));
  EXPECT_FALSE(zelt::FrameIsFresh(pixels.header, 2601 + zelt::kFrameFreshMs));
}

TEST(GameFrameSync, AHostileHeaderIsNeverReadPastThePixels) {
  Pixels pixels(64 * 32 * 4);
  FrameCopy copy;
  ASSERT_TRUE(pixels.Write(1, {8, 8, 32, 4}));
  ASSERT_EQ(pixels.Read(&copy), FrameRead::Copied);
  const FrameForm hostile[] = {
      {64, 33, 256, 4},            // one row beyond the pixels
      {65, 32, 260, 4},            // wider than the pixels
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 4},
      {16, 16, 8, 4},              // rows overlap
      {-1, 16, 64, 4}, {16, -1, 64, 4}, {16, 16, -64, 4},
      {16, 16, 64, 0}, {16, 16, 64, 5}, {16, 16, 64, -4},
  };
  for (const FrameForm& form : hostile) {
    uint32_t ticket = 0;
    ASSERT_TRUE(zelt::BeginFrameWrite(pixels.header, 3, 1000, &ticket));
    zelt::EndFrameWrite(pixels.header, ticket, form, true, 1000);
    EXPECT_EQ(pixels.Read(&copy), FrameRead::Invalid)
        << form.width << " x " << form.height << ", pitch " << form.pitch;
    EXPECT_EQ(copy.form.width, 8);  // the last whole frame stays
  }
  // Garbage everywhere in the header.
  std::memset(&pixels.header, 0xA5, sizeof(pixels.header));
  pixels.header.FrameCounter = 0xA5A5A5A4u;  // even: looks finished
  EXPECT_EQ(pixels.Read(&copy), FrameRead::Invalid);
}

TEST(GameFrameSync, AReaderBesideAWriterNeverKeepsAMixedFrame) {
  Pixels pixels(256 * 128 * 4);
  const FrameForm form{256, 128, 1024, 4};
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::thread writer([&] {
    for (uint8_t value = 1; !stop; ++value) {
      pixels.Write(value, form);
      if (value % 4 == 0) {
        // Now and then the writer rests until the reader has made two whole attempts, the
        // second begun after this frame was written: that one finds a whole frame whatever
        // the machine's load, so the test never depends on the scheduler.
        const int seen = reads;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!stop && reads < seen + 2 && std::chrono::steady_clock::now() < limit)
          std::this_thread::yield();
      } else {
        // A short pause, as between a game's frames; reads race with writes here.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (std::chrono::steady_clock::now() < until) {
        }
      }
    }
  });
  FrameCopy copy;
  int copied = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (copied < 200 && std::chrono::steady_clock::now() < end) {
    std::this_thread::yield();
    const FrameRead result = pixels.Read(&copy);
    ++reads;
    if (result != FrameRead::Copied) continue;
    ++copied;
    const uint8_t first = copy.pixels.front();
    for (uint8_t b : copy.pixels) {
      if (b != first) {
        ADD_FAILURE() << "a frame mixed of " << int(first) << " and " << int(b);
        break;
      }
    }
  }
  stop = true;
  writer.join();
  EXPECT_GT(copied, 10);
}

}  // namespace
