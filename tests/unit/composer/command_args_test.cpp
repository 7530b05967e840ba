// What the scene commands without a record mean by their three integers, read back by the
// typed decoders exactly as the studio's encoders wrote them; and the capture region a game
// capture falls back to.

#include <gtest/gtest.h>

#include "layer_records.h"
#include "zelt.h"

namespace {

TEST(CommandArgs, RemoveAndSelectCarryKindThenId) {
  struct Row {
    LayerKind kind;
    int32_t id;
  };
  for (const Row& row : {Row{LayerKind::Screen, 0}, Row{LayerKind::Image, 7},
                         Row{LayerKind::Text, -1}, Row{LayerKind::Camera, 1000}}) {
    const RemoveLayerRequest remove = DecodeRemoveLayer(RemoveLayerArgs(row.kind, row.id));
    EXPECT_EQ(remove.kind, static_cast<int32_t>(row.kind));
    EXPECT_EQ(remove.id, row.id);
    const SelectLayerRequest select = DecodeSelectLayer(SelectLayerArgs(row.kind, row.id));
    EXPECT_EQ(select.kind, static_cast<int32_t>(row.kind));
    EXPECT_EQ(select.id, row.id);
  }
}

TEST(CommandArgs, MoveCarriesTargetMovedAndWhereTo) {
  struct Row {
    int32_t target, moved;
    bool toBottom;
  };
  for (const Row& row : {Row{2, 0, false}, Row{0, 1, true}, Row{5, 5, false}}) {
    const MoveLayerRequest move = DecodeMoveLayer(MoveLayerArgs(row.target, row.moved, row.toBottom));
    EXPECT_EQ(move.targetId, row.target);
    EXPECT_EQ(move.movedId, row.moved);
    EXPECT_EQ(move.toBottom, row.toBottom);
  }
}

TEST(CommandArgs, SetVisibleCarriesIdAndFlag) {
  const SetVisibleRequest shown = DecodeSetVisible(SetVisibleArgs(4, true));
  EXPECT_EQ(shown.id, 4);
  EXPECT_EQ(shown.visible, 1);
  const SetVisibleRequest hidden = DecodeSetVisible(SetVisibleArgs(9, false));
  EXPECT_EQ(hidden.id, 9);
  EXPECT_EQ(hidden.visible, 0);
}

// The integers as they lie in the block (offsets 4, 8, 12), as another sender may write
// them: any non-zero "to the bottom" counts, the visible flag is kept as sent, and the
// field no command uses is ignored.
TEST(CommandArgs, DecodersReadTheRawIntegersOfTheBlock) {
  const LayerCommandArgs raw{3, 11, -2};
  EXPECT_EQ(DecodeRemoveLayer(raw).kind, 3);
  EXPECT_EQ(DecodeRemoveLayer(raw).id, 11);
  EXPECT_EQ(DecodeMoveLayer(raw).targetId, 3);
  EXPECT_EQ(DecodeMoveLayer(raw).movedId, 11);
  EXPECT_TRUE(DecodeMoveLayer(raw).toBottom);
  EXPECT_EQ(DecodeSetVisible(raw).id, 11);
  EXPECT_EQ(DecodeSetVisible(raw).visible, -2);
  EXPECT_EQ(DecodeSelectLayer(raw).kind, 3);
  EXPECT_EQ(DecodeSelectLayer(raw).id, 11);
  EXPECT_FALSE(DecodeMoveLayer(LayerCommandArgs{3, 11, 0}).toBottom);
}

TEST(CaptureRegionFallback, AnUnsetRegionBecomesTheWholeScreenOnce) {
  CShared shared{};
  SetCaptureRegionFallback(shared, 1920, 1080);
  EXPECT_EQ(shared.CaptureX, 0);
  EXPECT_EQ(shared.CaptureY, 0);
  EXPECT_EQ(shared.CaptureWidth, 1920);
  EXPECT_EQ(shared.CaptureHeight, 1080);
  EXPECT_EQ(shared.CaptureRegionSet, 1);
  // A second start with another screen leaves the region it found.
  SetCaptureRegionFallback(shared, 800, 600);
  EXPECT_EQ(shared.CaptureWidth, 1920);
  EXPECT_EQ(shared.CaptureHeight, 1080);
}

TEST(CaptureRegionFallback, ARegionSetBeforeStays) {
  CShared shared{};
  shared.CaptureX = 100;
  shared.CaptureY = 50;
  shared.CaptureWidth = 640;
  shared.CaptureHeight = 480;
  shared.CaptureRegionSet = 1;
  SetCaptureRegionFallback(shared, 1920, 1080);
  EXPECT_EQ(shared.CaptureX, 100);
  EXPECT_EQ(shared.CaptureY, 50);
  EXPECT_EQ(shared.CaptureWidth, 640);
  EXPECT_EQ(shared.CaptureHeight, 480);
}

}  // namespace
