// A game in the virtual camera's picture: the camera streams in vcam_host at 1920 x 1080 as
// the encoder runs it, the hook host installs the capture library's hook as the studio does,
// and a test game presents its pattern. The screen layer shows the game over the whole
// picture with the image above it drawn over it; asking for the desktop, and the game's end,
// give the screen layer back its region of the desktop.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "command_channel.h"
#include "frame_pattern.h"
#include "hosted_camera.h"
#include "picture_reading.h"
#include "zelt.h"

using namespace composertest;
using namespace scenepictures;
using vexlo::SendStatus;
using vexlo::test::ChildProcess;
using vexlo::test::UniqueName;

namespace {

constexpr int W = 1920;
constexpr int H = 1080;
constexpr COLORREF kAbove = RGB(0, 255, 255);
const LayerRect kAbovePlacement{0.6f, 0.05f, 0.2f, 0.1f};  // in the red quadrant, off the band

// The frame number the camera's picture shows, read from the game's pattern scaled to the
// whole picture; the image above lies in the top-right quadrant and is left out by the
// reader, which looks at the quadrants' middles and the band only.
std::optional<uint32_t> GameFrameIn(const Frame& frame) {
  if (frame.Empty()) return std::nullopt;
  std::vector<uint8_t> rows(size_t(W) * H * 3);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const COLORREF c = frame.At(x, y);
      uint8_t* p = &rows[(size_t(y) * W + x) * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  testgames::PixelView view;
  view.top = rows.data();
  view.pitch = W * 3;
  view.width = W;
  view.height = H;
  view.bytesPerPixel = 3;
  return testgames::ReadFrameNumber(view);
}

class GameInCamera : public testing::Test {
 protected:
  void SetUp() override {
    sg_ProcStats.GameFramesArriving = 0;
    sg_ProcStats.ShowDesktop = 0;
    std::string why;
    host_ = StartPictureHost(profile_, folder_, preview_, why);
    ASSERT_TRUE(host_) << why;
  }
  void TearDown() override {
    if (host_) EXPECT_EQ(host_->Stop(), 0u);
    sg_ProcStats.ShowDesktop = 0;
  }

  // Grabs pictures until CHECK accepts one or TIMEOUTMS pass.
  template <class Check>
  bool Eventually(Check check, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    do {
      if (check(reader_.Grab())) return true;
      Sleep(40);
    } while (GetTickCount64() < end);
    return false;
  }

  CurrentProfileValue profile_;
  ScratchFolder folder_;
  Preview preview_;
  PreviewReader reader_;
  vexlo::CommandSender sender_;
  std::unique_ptr<HostedCamera> host_;
};

TEST_F(GameInCamera, TheGameShowsUnderTheLayersAboveUntilTheDesktopIsAskedForOrItEnds) {
  // A screen layer over the whole picture, an image above it.
  ScreenLayerInfo screen{};
  screen.Source = {0.0f, 0.0f, 1.0f, 1.0f};
  screen.Placement = {0.0f, 0.0f, 1.0f, 1.0f};
  int32_t id = -1;
  ASSERT_EQ(sender_.SendAdd(LayerCommand::AddScreen, screen, &id), SendStatus::Sent);
  const std::wstring path = folder_.File(L"above.bmp");
  ASSERT_TRUE(WriteSolidBitmap(path, int(W * kAbovePlacement.Width),
                               int(H * kAbovePlacement.Height), kAbove));
  ImageLayerInfo image{};
  wcsncpy(image.Path, path.c_str(), kMaxPathChars - 1);
  image.Placement = kAbovePlacement;
  ASSERT_EQ(sender_.SendAdd(LayerCommand::AddImage, image, &id), SendStatus::Sent);
  const POINT inAbove{int(W * 0.7f), int(H * 0.1f)};

  ChildProcess hook(L"zelt_hook_host.exe", std::to_wstring(GetCurrentProcessId()));
  ASSERT_TRUE(hook.Started());
  Sleep(1000);  // the host measures the method tables first
  const std::wstring ready = UniqueName(L"game_camera_ready");
  vexlo::UniqueHandle readyEvent(vexlo::CreateOrOpenEvent(ready.c_str()));
  ChildProcess game(L"d3d11game.exe", L"--size 960x540 --position 0,0 --fps 60 --seconds 120 "
                                      L"--ready-event " + ready);
  ASSERT_TRUE(game.Started());
  ASSERT_EQ(WaitForSingleObject(readyEvent.Get(), 30000), WAIT_OBJECT_0);

  // The game's frames in the camera's picture, advancing, with the image drawn over them.
  std::optional<uint32_t> first, later;
  ASSERT_TRUE(Eventually([&](const Frame& f) { return (first = GameFrameIn(f)).has_value(); },
                         20000));
  ASSERT_TRUE(Eventually([&](const Frame& f) {
    later = GameFrameIn(f);
    return later && *later != *first && f.At(inAbove.x, inAbove.y) == kAbove;
  }, 10000)) << "frame " << *first << " then " << (later ? int(*later) : -1);

  // Show desktop: the screen layer shows the desktop again, the image stays; then the game.
  sg_ProcStats.ShowDesktop = 1;
  EXPECT_TRUE(Eventually([&](const Frame& f) {
    return !GameFrameIn(f) && f.At(inAbove.x, inAbove.y) == kAbove;
  }, 5000));
  sg_ProcStats.ShowDesktop = 0;
  EXPECT_TRUE(Eventually([&](const Frame& f) { return GameFrameIn(f).has_value(); }, 5000));

  // The game is killed: within a second the picture is the desktop's again.
  game.Kill();
  const ULONGLONG killed = GetTickCount64();
  EXPECT_TRUE(Eventually([&](const Frame& f) { return !f.Empty() && !GameFrameIn(f); }, 5000));
  EXPECT_LE(GetTickCount64() - killed, 1000u + 200u);  // plus one camera frame and a grab
}

}  // namespace
