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
#include "picture_test.h"

using namespace composertest;
using vexlo::SendStatus;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

using FilterPictures = PictureTest;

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

// A frame without layers reads back only the rows the pointer was drawn on: what a layer
// covered before must still go black everywhere once the last layer has gone.
TEST_F(FilterPictures, ThePictureTurnsAllBlackWhenTheLastLayerGoes) {
  const POINT corners[] = {{2, 2}, {1917, 2}, {960, 540}, {2, 1077}, {1917, 1077}};
  ASSERT_EQ(AddImage(L"green.bmp", kGreen, {0.0f, 0.0f, 1.0f, 1.0f}), 0);
  for (const POINT p : corners) EXPECT_TRUE(Shows(p.x, p.y, kGreen));
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Image, 0));
  for (const POINT p : corners) EXPECT_TRUE(Shows(p.x, p.y, kBlack));
  // And it comes back when a layer does.
  ASSERT_EQ(AddImage(L"green.bmp", kGreen, {0.0f, 0.0f, 1.0f, 1.0f}), 0);
  for (const POINT p : corners) EXPECT_TRUE(Shows(p.x, p.y, kGreen));
}

}  // namespace
