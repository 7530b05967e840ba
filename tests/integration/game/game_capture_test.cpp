// Games hooked by the capture library's real hook: a hook host installs it as the studio
// does, the test games present their pattern (frame number in the band), and the test reads
// the shared game pixels the way the virtual camera does. Per graphics API and presentation
// mode: started after the hook and before it, resized, hidden, ended and killed; and two
// games at once, the one a user clicked into the foreground showing.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "frame_pattern.h"
#include "game_frame_sync.h"
#include "named_objects.h"
#include "studio_input.h"
#include "zelt.h"

namespace {

using vexlo::test::ChildProcess;
using vexlo::test::UniqueName;

// The shared game pixels as the studio makes them and a camera reads them.
class GamePixels {
 public:
  GamePixels() {
    info_ = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kGameFrameInfo,
                                                 vexlo::kGameFrameInfoSize);
    ok_ = info_ && frame_.CreateSharedPixel(&pixels_, GetSystemMetrics(SM_CXSCREEN),
                                            GetSystemMetrics(SM_CYSCREEN),
                                            vexlo::names::kGamePixels, 60, 4, 4);
  }
  bool Ok() const { return ok_; }
  const GamePixelHeader& Header() const {
    return *reinterpret_cast<const GamePixelHeader*>(pixels_ - sizeof(GamePixelHeader));
  }
  // The newest whole frame, when there is a new one.
  bool Read(zelt::FrameCopy* copy) const {
    return zelt::ReadFrame(Header(), pixels_, uint64_t(frame_.Form.Pitch) * frame_.Form.Height,
                           copy) == zelt::FrameRead::Copied;
  }

 private:
  vexlo::SharedMapping info_;
  CVideoFrame frame_;
  uint8_t* pixels_ = nullptr;
  bool ok_ = false;
};

std::optional<uint32_t> FrameNumberOf(const zelt::FrameCopy& copy) {
  testgames::PixelView view;
  view.top = copy.pixels.data();
  view.pitch = copy.form.pitch;
  view.width = copy.form.width;
  view.height = copy.form.height;
  view.bytesPerPixel = copy.form.bytesPerPixel;
  return testgames::ReadFrameNumber(view);
}

// The hook, installed by the hook host for as long as it runs.
class HookHost {
 public:
  HookHost()
      : process_(L"zelt_hook_host.exe", std::to_wstring(GetCurrentProcessId())) {}
  bool Started() const { return process_.Started(); }
  ~HookHost() { process_.Kill(); }

 private:
  ChildProcess process_;
};

struct Game {
  DWORD Id() const { return GetProcessId(process->Handle()); }
  std::wstring readyName = UniqueName(L"game_capture_ready");
  vexlo::UniqueHandle ready{vexlo::CreateOrOpenEvent(readyName.c_str())};
  std::unique_ptr<ChildProcess> process;

  bool Start(const std::wstring& program, const std::wstring& arguments) {
    process = std::make_unique<ChildProcess>(
        program, arguments + L" --ready-event " + readyName + L" --seconds 60");
    return process->Started() && WaitForSingleObject(ready.Get(), 30000) == WAIT_OBJECT_0;
  }
};

struct Seen {
  int frames = 0;          // frames read whose band decoded
  int advanced = 0;        // of these, frames whose number was after the one before
  int32_t width = 0, height = 0;
};

// Reads frames for up to TIMEOUTMS, until COUNT decodable ones were seen.
Seen Watch(const GamePixels& pixels, int count, DWORD timeoutMs, int32_t wantWidth = 0) {
  Seen seen;
  zelt::FrameCopy copy;
  std::optional<uint32_t> last;
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (seen.frames < count && GetTickCount64() < end) {
    if (sg_ProcStats.GameFramesArriving != 0 && pixels.Read(&copy) &&
        (wantWidth == 0 || copy.form.width == wantWidth)) {
      if (const auto number = FrameNumberOf(copy)) {
        ++seen.frames;
        if (last && *number != *last) ++seen.advanced;
        last = number;
        seen.width = copy.form.width;
        seen.height = copy.form.height;
      }
    }
    Sleep(20);
  }
  return seen;
}

// Milliseconds until the frames-arriving field is clear, or nothing after TIMEOUTMS.
std::optional<DWORD> MillisecondsUntilCleared(DWORD timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start <= timeoutMs) {
    if (sg_ProcStats.GameFramesArriving == 0) return DWORD(GetTickCount64() - start);
    Sleep(10);
  }
  return std::nullopt;
}

struct Case {
  const wchar_t* program;
  const wchar_t* mode;
};
const Case kCases[] = {
    {L"d3d9game.exe", L"device"},   {L"d3d9game.exe", L"swapchain"}, {L"d3d9game.exe", L"ex"},
    {L"d3d11game.exe", L"discard"}, {L"d3d11game.exe", L"flip"},
    {L"d3d11game.exe", L"present1"}, {L"glgame.exe", L"swap"},
};

std::string Describe(const Case& c) {
  const std::wstring text = std::wstring(c.program) + L" " + c.mode;
  return std::string(text.begin(), text.end());  // ASCII names
}

class GameCapture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pixels_.Ok());
    sg_ProcStats.GameFramesArriving = 0;
    sg_ProcStats.ShowDesktop = 0;
  }
  GamePixels pixels_;
};

// First in the file, and one game only: under Wine a hook of a host that ended still reaches
// programs started later in the same test process (and a second host's frame watch was seen
// not to clear the frames of a game killed then), so only the first game here is sure to run
// unhooked until the host comes.
TEST_F(GameCapture, AGameRunningBeforeTheHookIsReachedAtOnce) {
  const Case& c = kCases[3];
  SCOPED_TRACE(Describe(c));
  Game game;
  ASSERT_TRUE(game.Start(c.program, std::wstring(L"--mode ") + c.mode));
  Sleep(300);
  EXPECT_EQ(sg_ProcStats.GameFramesArriving, 0);  // not hooked yet
  HookHost host;
  ASSERT_TRUE(host.Started());
  const Seen seen = Watch(pixels_, 5, 20000);
  EXPECT_EQ(seen.frames, 5);
  EXPECT_GE(seen.advanced, 3);
  game.process->Kill();
  const auto cleared = MillisecondsUntilCleared(3000);
  ASSERT_TRUE(cleared.has_value());
  EXPECT_LE(*cleared, 1000u);
}

TEST_F(GameCapture, EachApiStartedAfterTheHookShowsItsAdvancingFramesAndItsEndClearsThem) {
  HookHost host;
  ASSERT_TRUE(host.Started());
  Sleep(1000);  // the host measures the method tables first
  for (const Case& c : kCases) {
    SCOPED_TRACE(Describe(c));
    Game game;
    ASSERT_TRUE(game.Start(c.program, std::wstring(L"--mode ") + c.mode));
    const Seen seen = Watch(pixels_, 8, 20000);
    EXPECT_EQ(seen.frames, 8);
    EXPECT_GE(seen.advanced, 6);
    EXPECT_EQ(seen.width, 640);
    EXPECT_EQ(seen.height, 360);
    game.process->Kill();
    const auto cleared = MillisecondsUntilCleared(3000);
    ASSERT_TRUE(cleared.has_value());
    EXPECT_LE(*cleared, 1000u);
  }
}

TEST_F(GameCapture, ResetAndResizeBuffersKeepCapturingAtTheNewSize) {
  HookHost host;
  ASSERT_TRUE(host.Started());
  Sleep(1000);
  for (const Case& c : {kCases[0], kCases[3], kCases[4]}) {
    SCOPED_TRACE(Describe(c));
    Game game;
    ASSERT_TRUE(game.Start(c.program, std::wstring(L"--mode ") + c.mode +
                                          L" --resize-after 60 --resize-to 960x540"));
    const Seen seen = Watch(pixels_, 5, 20000, 960);
    EXPECT_EQ(seen.frames, 5);
    EXPECT_EQ(seen.width, 960);
    EXPECT_EQ(seen.height, 540);
    game.process->Kill();
    EXPECT_TRUE(MillisecondsUntilCleared(3000).has_value());
  }
}

TEST_F(GameCapture, HidingTheWindowOrAskingForTheDesktopStopsTheFrames) {
  HookHost host;
  ASSERT_TRUE(host.Started());
  Sleep(1000);
  {
    Game game;
    ASSERT_TRUE(game.Start(L"d3d9game.exe", L"--hide-after 200"));
    // Frames arrive, then the window hides and they stop while the game still presents.
    EXPECT_GE(Watch(pixels_, 1, 20000).frames, 1);
    const auto cleared = MillisecondsUntilCleared(20000);
    ASSERT_TRUE(cleared.has_value());
    EXPECT_EQ(game.process->Wait(0), DWORD(STILL_ACTIVE));
    game.process->Kill();
  }
  {
    Game game;
    ASSERT_TRUE(game.Start(L"glgame.exe", L""));
    EXPECT_GE(Watch(pixels_, 2, 20000).frames, 2);
    sg_ProcStats.ShowDesktop = 1;
    EXPECT_TRUE(MillisecondsUntilCleared(3000).has_value());
    sg_ProcStats.ShowDesktop = 0;
    EXPECT_GE(Watch(pixels_, 2, 10000).frames, 2);
    game.process->Kill();
  }
}

// The process that wrote every frame read during MS milliseconds, or 0 when none or several.
DWORD SoleWriter(const GamePixels& pixels, DWORD ms) {
  zelt::FrameCopy copy;
  DWORD writer = 0;
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    if (pixels.Read(&copy)) {
      const DWORD now = pixels.Header().WriterProcessId;
      if (writer != 0 && now != writer) return 0;
      writer = now;
    }
    Sleep(10);
  }
  return writer;
}

DWORD ForegroundProcess() {
  DWORD pid = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &pid);
  return pid;
}

// The foreground is set the way a user sets it: a click into the game's window.
TEST_F(GameCapture, WithTwoGamesTheOneClickedIntoTheForegroundShows) {
  HookHost host;
  ASSERT_TRUE(host.Started());
  Sleep(1000);
  Game left, right;
  ASSERT_TRUE(left.Start(L"d3d9game.exe", L"--position 0,0 --fps 60"));
  ASSERT_TRUE(right.Start(L"glgame.exe", L"--position 700,0 --fps 60"));
  for (const Game* front : {&left, &right, &left}) {
    const DWORD id = front->Id();
    const std::vector<HWND> windows = vexlo::test::VisibleTopLevelWindows(id);
    ASSERT_EQ(windows.size(), 1u);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(windows[0], &rect));
    vexlo::test::ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ASSERT_TRUE(vexlo::test::WaitUntil([&] { return ForegroundProcess() == id; }, 5000))
        << "the click did not bring game " << id << " to the foreground";
    // The picture follows the foreground within a frame or two.
    EXPECT_TRUE(vexlo::test::WaitUntil([&] { return SoleWriter(pixels_, 1000) == id; }, 5000))
        << "game " << id << " in the foreground does not hold the picture alone";
  }
}

}  // namespace
