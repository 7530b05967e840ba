// The test games under Wine: every game in every present mode draws the pattern, checks its
// own back buffer before each Present (--self-check), survives a resize mid-run, keeps
// presenting with its window hidden, and presents every frame; and what it presents reaches
// the screen, read back from the X screen, with the frame number advancing.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "frame_pattern.h"
#include "gdi.h"

namespace {

using vexlo::test::ChildProcess;
using vexlo::test::ProgramDirectory;
using vexlo::test::ReadFileBytes;
using vexlo::test::UniqueName;

struct Game {
  const wchar_t* program;
  const wchar_t* mode;
};

const Game kGames[] = {
    {L"d3d9game.exe", L"device"},  {L"d3d9game.exe", L"swapchain"}, {L"d3d9game.exe", L"ex"},
    {L"d3d11game.exe", L"discard"}, {L"d3d11game.exe", L"flip"},    {L"d3d11game.exe", L"present1"},
    {L"glgame.exe", L"swap"},
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The value of FIELD in a figures line ("... frames=60 ..."), or "" when it is missing.
std::string Field(const std::string& line, const std::string& field) {
  const size_t at = line.find(" " + field + "=");
  if (at == std::string::npos) return "";
  const size_t begin = at + field.size() + 2;
  return line.substr(begin, line.find_first_of(" \r\n", begin) - begin);
}

std::string TestName(const Game& game) {
  const std::string program = Narrow(game.program);
  return program.substr(0, program.find('.')) + "_" + Narrow(game.mode);
}

// All games at once (they check their own back buffers, so overlapping windows do not
// matter): a Wine process start and a device set-up take seconds each.
TEST(GameRun, EveryGameAndModeDrawsChecksResizesHidesAndPresentsEveryFrame) {
  struct Run {
    Game game;
    std::wstring figures;
    std::unique_ptr<ChildProcess> process;
  };
  std::vector<Run> runs;
  for (const Game& game : kGames) {
    Run run{game, ProgramDirectory() + L"\\" + UniqueName(L"figures") + L".txt", nullptr};
    run.process = std::make_unique<ChildProcess>(
        game.program, std::wstring(L"--mode ") + game.mode +
                          L" --frames 60 --resize-after 30 --resize-to 400x300"
                          L" --hide-after 45 --self-check"
                          L" --figures-file \"" + run.figures + L"\"");
    runs.push_back(std::move(run));
  }
  for (Run& run : runs) {
    SCOPED_TRACE(TestName(run.game));
    ASSERT_TRUE(run.process->Started());
    EXPECT_EQ(run.process->Wait(120000), 0u);
    const std::string line = ReadFileBytes(run.figures);
    DeleteFileW(run.figures.c_str());
    EXPECT_EQ(Field(line, "mode"), Narrow(run.game.mode)) << line;
    EXPECT_EQ(Field(line, "frames"), "60") << line;
    EXPECT_EQ(Field(line, "checked"), "60") << line;
    EXPECT_EQ(Field(line, "wrong"), "0") << line;
    EXPECT_EQ(Field(line, "size"), "400x300") << line;
  }
}

// The screen's pixels in a rectangle, through a DIB section (blue, green, red, x; top down).
struct ScreenShot {
  ScreenShot(int x, int y, int w, int h) : width(w), height(h), bytes(size_t(w) * h * 4) {
    vexlo::win::WindowDc screen(nullptr);
    vexlo::win::MemoryDc copy;
    const void* bits = copy.CreateDib(vexlo::win::DibInfo(w, -h, 32), screen.Get());
    if (!screen || !bits) return;
    BitBlt(copy.Dc(), 0, 0, w, h, screen.Get(), x, y, SRCCOPY);
    GdiFlush();
    std::copy_n(static_cast<const uint8_t*>(bits), bytes.size(), bytes.begin());
  }
  testgames::PixelView View() const { return {bytes.data(), ptrdiff_t(width) * 4, width, height, 4}; }
  int width, height;
  std::vector<uint8_t> bytes;
};

// Reads the frame number the screen shows at the game's place, waiting up to TIMEOUT_MS for
// a frame other than NOT (the pattern of the game's first frame may take a moment to show).
std::optional<uint32_t> ScreenFrame(POINT at, SIZE size, std::optional<uint32_t> notThis,
                                    DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  do {
    const auto frame = testgames::ReadFrameNumber(ScreenShot(at.x, at.y, size.cx, size.cy).View());
    if (frame && frame != notThis) return frame;
    Sleep(50);
  } while (GetTickCount() - start < timeoutMs);
  return std::nullopt;
}

class GameOnScreen : public ::testing::TestWithParam<Game> {};

TEST_P(GameOnScreen, ThePresentedPatternShowsAndAdvancesUntilTheWindowCloses) {
  const Game game = GetParam();
  const std::wstring title = UniqueName(L"testgame");
  const std::wstring ready = UniqueName(L"testgame_ready");
  HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
  const POINT at{200, 150};
  const SIZE size{320, 180};
  ChildProcess process(game.program, std::wstring(L"--mode ") + game.mode +
                                         L" --size 320x180 --position 200,150 --fps 30"
                                         L" --seconds 60 --ready-event " + ready +
                                         L" --title " + title);
  ASSERT_TRUE(process.Started());
  ASSERT_EQ(WaitForSingleObject(readyEvent, 30000), WAIT_OBJECT_0);
  CloseHandle(readyEvent);

  const auto first = ScreenFrame(at, size, std::nullopt, 10000);
  ASSERT_TRUE(first) << "no pattern on the screen";
  const auto later = ScreenFrame(at, size, first, 10000);
  EXPECT_TRUE(later) << "the frame number stayed " << *first;

  HWND window = FindWindowW(nullptr, title.c_str());
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(process.Wait(30000), 0u);
}

// One game per API on the screen: the modes differ only in the call that presents.
INSTANTIATE_TEST_SUITE_P(Games, GameOnScreen,
                         ::testing::Values(Game{L"d3d9game.exe", L"device"},
                                           Game{L"d3d11game.exe", L"flip"},
                                           Game{L"glgame.exe", L"swap"}),
                         [](const ::testing::TestParamInfo<Game>& info) {
                           return TestName(info.param);
                         });

}  // namespace
