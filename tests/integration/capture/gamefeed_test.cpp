// The game-frame feeder as other tests use it: a real gamefeed process fills the shared game
// pixels and reports game frames through the capture library's shared statistics, and takes
// the report back when it stops.

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "game_pattern.h"
#include "gamefeed_process.h"
#include "named_objects.h"
#include "zelt.h"

namespace {

using vexlo::test::ChildProcess;
using vexlo::test::GameFeedProcess;

// The game pixels as a virtual camera sees them.
struct GamePixels {
  GamePixels() {
    info = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kGameFrameInfo,
                                                vexlo::kGameFrameInfoSize);
    ok = info && frame.CreateSharedPixel(&pixels, GetSystemMetrics(SM_CXSCREEN),
                                         GetSystemMetrics(SM_CYSCREEN),
                                         vexlo::names::kGamePixels, 60, 4, 4);
  }
  gamefeed::Rgb At(int x, int y) const {
    const uint8_t* p = pixels + size_t(frame.Form.Pitch) * y + size_t(x) * 4;
    return {p[2], p[1], p[0]};
  }
  vexlo::SharedMapping info;
  CVideoFrame frame;
  uint8_t* pixels = nullptr;
  bool ok = false;
};

TEST(GameFeed, SolidPictureAndFramesArrivingUntilStopped) {
  GameFeedProcess feed;
  ASSERT_TRUE(feed.Start(L"--solid 102030", 30000));
  EXPECT_EQ(sg_ProcStats.GameFramesArriving, 1);
  EXPECT_EQ(sg_ProcStats.ShowDesktop, 0);
  GamePixels game;
  ASSERT_TRUE(game.ok);
  const CVideoFrameForm& form = game.frame.Form;
  EXPECT_EQ(form.Width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(form.Height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(form.BytesPerPixel, 4);
  // The frame record the feeder filled in the shared block says the same.
  EXPECT_EQ(game.info.As<GameFrameInfo>()->Form.Width, form.Width);
  for (const POINT p : {POINT{0, 0}, POINT{form.Width - 1, 0}, POINT{form.Width / 2, form.Height / 3},
                        POINT{form.Width - 1, form.Height - 1}}) {
    EXPECT_EQ(game.At(p.x, p.y), (gamefeed::Rgb{0x10, 0x20, 0x30}));
  }
  EXPECT_EQ(feed.Stop(), 0u);
  EXPECT_EQ(sg_ProcStats.GameFramesArriving, 0);
}

TEST(GameFeed, PatternWithTheDesktopAskedFor) {
  GameFeedProcess feed;
  ASSERT_TRUE(feed.Start(L"--pattern --show-desktop", 30000));
  EXPECT_EQ(sg_ProcStats.GameFramesArriving, 1);
  EXPECT_EQ(sg_ProcStats.ShowDesktop, 1);
  GamePixels game;
  ASSERT_TRUE(game.ok);
  const int w = game.frame.Form.Width, h = game.frame.Form.Height;
  for (const POINT p : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1},
                        POINT{w / 2 - 1, h / 2 - 1}, POINT{w / 2, h / 2}}) {
    EXPECT_EQ(game.At(p.x, p.y), gamefeed::PictureColour({}, p.x, p.y, w, h))
        << p.x << "," << p.y;
  }
  EXPECT_EQ(feed.Stop(), 0u);
  EXPECT_EQ(sg_ProcStats.GameFramesArriving, 0);
  EXPECT_EQ(sg_ProcStats.ShowDesktop, 0);
}

TEST(GameFeed, TimeOutClearsTheReportAndBadArgumentsChangeNothing) {
  ChildProcess timed(L"gamefeed.exe", L"--gradient --timeout 300");
  ASSERT_TRUE(timed.Started());
  EXPECT_EQ(timed.Wait(15000), 1u);
  EXPECT_EQ(sg_ProcStats.GameFramesArriving, 0);

  for (const wchar_t* args : {L"--solid 12345", L"--unknown", L"--timeout"}) {
    ChildProcess bad(L"gamefeed.exe", args);
    ASSERT_TRUE(bad.Started());
    EXPECT_EQ(bad.Wait(15000), 2u) << args;
  }
}

}  // namespace
