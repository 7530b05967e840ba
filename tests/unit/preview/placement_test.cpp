// The placement step of a drag: which record takes the new fractions, which command carries
// it, what a camera layer writes, and what happens when the scene has no record for the
// rectangle.

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "placement_publisher.h"

using namespace vexlo;
using namespace vexlo::preview;

namespace {

PreviewRect Rect(int32_t id, LayerKind kind, int left, int top, int right, int bottom) {
  PreviewRect r;
  r.Id = id;
  r.Kind = static_cast<int32_t>(kind);
  r.Left = left;
  r.Top = top;
  r.Right = right;
  r.Bottom = bottom;
  return r;
}

LayerRecord TextLayer(int32_t id, const wchar_t* text) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Text);
  layer.Visible = 1;
  layer.Text.Id = id;
  wcsncpy(layer.Text.Text, text, 63);
  layer.Text.Length = static_cast<int32_t>(wcslen(text));
  wcsncpy(layer.Text.FaceName, L"Tahoma", 19);
  layer.Text.Color = RGB(10, 20, 30);
  layer.Text.FontSize = 24;
  layer.Text.Placement = {0.1f, 0.1f, 0.2f, 0.2f};
  return layer;
}

LayerRecord ImageLayer(int32_t id, const wchar_t* path) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Image);
  layer.Image.Id = id;
  wcsncpy(layer.Image.Path, path, kMaxPathChars - 1);
  layer.Image.Placement = {0.3f, 0.3f, 0.2f, 0.2f};
  return layer;
}

LayerRecord ScreenLayer(int32_t id) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Screen);
  layer.Screen.Id = id;
  layer.Screen.Source = {0.25f, 0.25f, 0.5f, 0.5f};
  layer.Screen.Placement = {0.0f, 0.0f, 0.5f, 0.5f};
  layer.Screen.AddedWidth = 0.5f;
  layer.Screen.AddedHeight = 0.5f;
  return layer;
}

bool SamePlacement(const LayerRect& a, const LayerRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

template <class Record>
Record Sent(const OutgoingCommand& command) {
  Record record;
  EXPECT_EQ(command.Size, sizeof(Record));
  std::memcpy(&record, command.Record.data(), sizeof(Record));
  return record;
}

class Placement : public testing::Test {
 protected:
  // Topmost first: a text (2), an image (1) and a screen layer (0).
  SceneList scene_{TextLayer(2, L"Hello"), ImageLayer(1, L"C:\\pictures\\logo.png"), ScreenLayer(0)};
  CameraLayerInfo camera_{};
};

}  // namespace

TEST_F(Placement, EachKindUpdatesItsRecordAndSendsItWhole) {
  struct Row {
    int32_t id;
    LayerKind kind;
    LayerCommand code;
  };
  const Row rows[] = {{2, LayerKind::Text, LayerCommand::UpdateText},
                      {1, LayerKind::Image, LayerCommand::UpdateImage},
                      {0, LayerKind::Screen, LayerCommand::UpdateScreen}};
  for (const Row& row : rows) {
    const PreviewRect rect = Rect(row.id, row.kind, 5, 100, 105, 150);
    const PlacementUpdate update = BuildPlacementUpdate(&scene_, rect, &camera_);
    ASSERT_EQ(update.Result, PlacementResult::Command);
    ASSERT_TRUE(update.Command);
    EXPECT_EQ(update.Command->Code, row.code);
    EXPECT_TRUE(update.Command->IsPlacement);
    EXPECT_EQ(update.Command->PlacementOf, row.id);
  }
  // The records in the scene hold the new fractions, the rest of each record is unchanged, and
  // the commands carry the whole records.
  const LayerRect want = PlacementOf(Rect(0, LayerKind::Text, 5, 100, 105, 150));
  EXPECT_TRUE(SamePlacement(scene_[0].Text.Placement, want));
  EXPECT_STREQ(scene_[0].Text.Text, L"Hello");
  EXPECT_EQ(scene_[0].Text.FontSize, 24);
  EXPECT_TRUE(SamePlacement(scene_[1].Image.Placement, want));
  EXPECT_STREQ(scene_[1].Image.Path, L"C:\\pictures\\logo.png");
  EXPECT_TRUE(SamePlacement(scene_[2].Screen.Placement, want));
  EXPECT_EQ(scene_[2].Screen.Source.Width, 0.5f);

  const PlacementUpdate text = BuildPlacementUpdate(&scene_, Rect(2, LayerKind::Text, 5, 0, 470, 264), &camera_);
  const TextLayerInfo sent = Sent<TextLayerInfo>(*text.Command);
  EXPECT_EQ(sent.Id, 2);
  EXPECT_STREQ(sent.Text, L"Hello");
  EXPECT_STREQ(sent.FaceName, L"Tahoma");
  EXPECT_EQ(sent.Color, RGB(10, 20, 30));
  EXPECT_EQ(sent.Placement.Left, 5.0f / 940.0f);
  EXPECT_EQ(sent.Placement.Width, 465.0f / 940.0f);
  EXPECT_EQ(sent.Placement.Height, 264.0f / 529.0f);
  EXPECT_EQ(std::memcmp(&sent, &scene_[0].Text, sizeof sent), 0);
}

TEST_F(Placement, ACameraLayerWritesOnlyTheCameraBlock) {
  const SceneList before = scene_;
  const PreviewRect rect = Rect(3, LayerKind::Camera, 470, 0, 940, 264);
  const PlacementUpdate update = BuildPlacementUpdate(&scene_, rect, &camera_);
  EXPECT_EQ(update.Result, PlacementResult::CameraWritten);
  EXPECT_FALSE(update.Command);
  EXPECT_TRUE(SamePlacement(camera_.Placement, {0.5f, 0.0f, 0.5f, 264.0f / 529.0f}));
  EXPECT_EQ(camera_.Id, 0);  // only the placement
  EXPECT_EQ(std::memcmp(&before[0].Text, &scene_[0].Text, sizeof(TextLayerInfo)), 0);

  EXPECT_EQ(BuildPlacementUpdate(&scene_, rect, nullptr).Result, PlacementResult::NoCameraBlock);
}

TEST_F(Placement, AMissingRecordSendsNothing) {
  const SceneList before = scene_;
  struct Row {
    const char* what;
    PreviewRect rect;
    SceneList* scene;
    PlacementResult want;
  };
  const Row rows[] = {
      {"no layer with that id", Rect(7, LayerKind::Text, 5, 5, 50, 50), &scene_, PlacementResult::NoRecord},
      {"the id's layer is of another kind", Rect(1, LayerKind::Text, 5, 5, 50, 50), &scene_,
       PlacementResult::NoRecord},
      {"no scene", Rect(2, LayerKind::Text, 5, 5, 50, 50), nullptr, PlacementResult::NoRecord},
      {"a kind without placement", Rect(2, static_cast<LayerKind>(7), 5, 5, 50, 50), &scene_,
       PlacementResult::UnknownKind},
  };
  for (const Row& row : rows) {
    const PlacementUpdate update = BuildPlacementUpdate(row.scene, row.rect, &camera_);
    EXPECT_EQ(update.Result, row.want) << row.what;
    EXPECT_FALSE(update.Command) << row.what;
  }
  for (size_t i = 0; i < scene_.size(); ++i) {
    EXPECT_EQ(std::memcmp(&before[i].Text, &scene_[i].Text, sizeof(TextLayerInfo)), 0);
    EXPECT_EQ(std::memcmp(&before[i].Image, &scene_[i].Image, sizeof(ImageLayerInfo)), 0);
  }
}
