// The filter's pictures while it streams in vcam_host (1920 x 1080, 25 frames a second),
// read from the preview block as the studio's preview reads them: the selection frame, and
// layers covering each other by id.
//
// The image layers are drawn by vcam/overlay; in a tree without it (stand-in layers that
// draw only their selection frame) the tests that need the pictures themselves are skipped.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "command_channel.h"
#include "hosted_camera.h"

using namespace composertest;
using vexlo::SendStatus;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class FilterPictures : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    host_ = StartPictureHost(profile_, folder_, preview_, why);
    ASSERT_TRUE(host_) << why;
  }
  void TearDown() override {
    if (host_) {
      EXPECT_EQ(host_->Stop(), 0u);
    }
    host_.reset();
  }

  int32_t AddImage(const wchar_t* name, COLORREF colour, LayerRect placement) {
    const std::wstring path = folder_.File(name);
    EXPECT_TRUE(WriteSolidBitmap(path, 16, 16, colour));
    ImageLayerInfo record{};
    wcscpy(record.Path, path.c_str());
    record.Placement = placement;
    int32_t id = -1;
    const SendStatus status = sender_.SendAdd(LayerCommand::AddImage, record, &id);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
    return id;
  }
  void Send(LayerCommand code, const LayerCommandArgs& args) {
    const SendStatus status = sender_.Send(code, args);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
  }
  // Waits for the colour at (x, y) and reports what was there instead.
  ::testing::AssertionResult Shows(int x, int y, COLORREF colour, DWORD timeoutMs = 5000) {
    if (preview_.WaitFor(x, y, colour, timeoutMs)) return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "(%d, %d) shows %06lX, not %06lX", x, y,
                  static_cast<unsigned long>(preview_.At(x, y)),
                  static_cast<unsigned long>(colour));
    return ::testing::AssertionFailure() << text;
  }
  // The colour stays away from (x, y) for a few frames.
  ::testing::AssertionResult NotShown(int x, int y, COLORREF colour) {
    for (int i = 0; i < 10; ++i) {
      if (preview_.At(x, y) == colour) {
        char text[64];
        std::snprintf(text, sizeof text, "(%d, %d) shows %06lX", x, y,
                      static_cast<unsigned long>(colour));
        return ::testing::AssertionFailure() << text;
      }
      Sleep(40);
    }
    return ::testing::AssertionSuccess();
  }

  CurrentProfileValue profile_;
  ScratchFolder folder_;
  Preview preview_;
  vexlo::CommandSender sender_;
  std::unique_ptr<HostedCamera> host_;
};

TEST_F(FilterPictures, AnEmptySceneIsBlack) {
  for (const POINT p : {POINT{100, 100}, POINT{960, 200}, POINT{1500, 900}, POINT{300, 1000}})
    EXPECT_TRUE(Shows(p.x, p.y, kBlack));
}

TEST_F(FilterPictures, TheSelectionFrameIsAFivePixelRedOutlineAtItsRectangle) {
  // Placement (0.25, 0.25, 0.5, 0.5) on 1920 x 1080: the frame from (480, 270) to (1440, 810).
  ASSERT_EQ(AddImage(L"green.bmp", kGreen, {0.25f, 0.25f, 0.5f, 0.5f}), 0);
  const COLORREF inside = kGreen;
  EXPECT_TRUE(Shows(700, 400, inside));
  EXPECT_TRUE(NotShown(480, 400, kRed));  // not selected: no frame

  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Image, 0));
  ASSERT_TRUE(Shows(480, 400, kRed));
  for (int d = -2; d <= 2; ++d) {
    EXPECT_TRUE(Shows(480 + d, 400, kRed)) << "left side";
    EXPECT_TRUE(Shows(700, 270 + d, kRed)) << "top side";
    EXPECT_TRUE(Shows(1439 + d, 400, kRed)) << "right side";
    EXPECT_TRUE(Shows(700, 809 + d, kRed)) << "bottom side";
  }
  // An outline five pixels wide: inside and outside keep their colours.
  EXPECT_TRUE(Shows(480 + 5, 400, inside));
  EXPECT_TRUE(Shows(480 - 5, 400, kBlack));
  EXPECT_TRUE(Shows(700, 270 + 5, inside));
  EXPECT_TRUE(Shows(700, 270 - 5, kBlack));
  EXPECT_TRUE(Shows(1439 + 5, 400, kBlack));
  EXPECT_TRUE(Shows(700, 809 + 5, kBlack));
  EXPECT_TRUE(Shows(700, 400, inside));

  // Another kind with the same id is another layer: no frame.
  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Screen, 0));
  EXPECT_TRUE(Shows(480, 400, kGreen));
  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Image, 0));
  EXPECT_TRUE(Shows(480, 400, kRed));
  // A hidden layer takes its frame along.
  Send(LayerCommand::SetVisible, SetVisibleArgs(0, false));
  EXPECT_TRUE(Shows(480, 400, kBlack));
  Send(LayerCommand::SetVisible, SetVisibleArgs(0, true));
  EXPECT_TRUE(Shows(480, 400, kRed));
  Send(LayerCommand::ClearSelection, NoArgs());
  EXPECT_TRUE(Shows(480, 400, inside));
}

TEST_F(FilterPictures, TheLayerWithTheHigherIdCoversTheOther) {
  // Red (0.1 .. 0.6) and blue (0.3 .. 0.8) overlap in 0.3 .. 0.6.
  ASSERT_EQ(AddImage(L"red.bmp", kRed, {0.1f, 0.1f, 0.5f, 0.5f}), 0);
  ASSERT_EQ(AddImage(L"blue.bmp", kBlue, {0.3f, 0.3f, 0.5f, 0.5f}), 1);
  const POINT overlap = {864, 486};    // 0.45 of the picture
  const POINT redOnly = {384, 216};    // 0.2
  const POINT blueOnly = {1440, 810};  // 0.75
  EXPECT_TRUE(Shows(redOnly.x, redOnly.y, kRed));
  EXPECT_TRUE(Shows(blueOnly.x, blueOnly.y, kBlue));
  EXPECT_TRUE(Shows(overlap.x, overlap.y, kBlue));  // id 1 on top

  // Red directly above blue: red is now id 1 and covers blue.
  Send(LayerCommand::MoveLayer, MoveLayerArgs(1, 0, false));
  EXPECT_TRUE(Shows(overlap.x, overlap.y, kRed));

  // Hiding red (id 1 now) shows blue under it; showing it again puts it back on top.
  Send(LayerCommand::SetVisible, SetVisibleArgs(1, false));
  EXPECT_TRUE(Shows(overlap.x, overlap.y, kBlue));
  EXPECT_TRUE(Shows(redOnly.x, redOnly.y, kBlack));
  Send(LayerCommand::SetVisible, SetVisibleArgs(1, true));
  EXPECT_TRUE(Shows(overlap.x, overlap.y, kRed));

  // Blue (id 0) to the bottom changes nothing; moving red to the bottom lets blue cover it.
  Send(LayerCommand::MoveLayer, MoveLayerArgs(0, 1, true));
  EXPECT_TRUE(Shows(overlap.x, overlap.y, kBlue));

  // Removing the blue layer (id 1 after the move) uncovers red.
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Image, 1));
  EXPECT_TRUE(Shows(overlap.x, overlap.y, kRed));
  EXPECT_TRUE(Shows(blueOnly.x, blueOnly.y, kBlack));
}

}  // namespace
