// Rules of the command channel and of the game-frame pixel header, called directly.

#include <gtest/gtest.h>

#include "command_channel.h"
#include "game_pixels.h"

using namespace vexlo;

TEST(CommandRules, EachCodeHasItsRecordAndReply) {
  struct Row {
    LayerCommand code;
    size_t recordSize;
    bool add;
    size_t replyOffset;
  };
  const Row rows[] = {
      {LayerCommand::AddText, 380, true, 4},        {LayerCommand::AddImage, 548, true, 4},
      {LayerCommand::AddScreen, 100, true, 4},      {LayerCommand::UpdateScreen, 100, false, 4},
      {LayerCommand::UpdateImage, 548, false, 4},   {LayerCommand::UpdateText, 380, false, 4},
      {LayerCommand::RemoveLayer, 12, false, 4},    {LayerCommand::AddCamera, 580, true, 580},
      {LayerCommand::MoveLayer, 12, false, 4},      {LayerCommand::ClearLayers, 12, false, 4},
      {LayerCommand::LoadProfile, 520, false, 4},   {LayerCommand::SetVisible, 12, false, 4},
      {LayerCommand::SelectLayer, 12, false, 4},    {LayerCommand::ClearSelection, 12, false, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.code));
    EXPECT_EQ(RecordSize(row.code), row.recordSize);
    EXPECT_EQ(IsAddCommand(row.code), row.add);
    if (row.add) {
      EXPECT_EQ(ReplyOffset(row.code), row.replyOffset);
    }
    // Every record, and every reply, lies inside the command part of the block.
    EXPECT_LE(4 + row.recordSize, offsetof(CommandBlock, Channel));
  }
  EXPECT_EQ(RecordSize(static_cast<LayerCommand>(14)), 0u);
  EXPECT_EQ(RecordSize(static_cast<LayerCommand>(-1)), 0u);
  EXPECT_GE(kModifyLayerBlockSize, 584u);
}

TEST(CommandRules, SequencesCompareAcrossTheWrap) {
  EXPECT_TRUE(SequenceAfter(2, 1));
  EXPECT_FALSE(SequenceAfter(1, 1));
  EXPECT_FALSE(SequenceAfter(1, 2));
  EXPECT_TRUE(SequenceAfter(0, 0xFFFFFFFFu));
  EXPECT_TRUE(SequenceAfter(5, 0xFFFFFFF0u));
}

TEST(CommandRules, LooseIntegersLandAtTheirOffsets) {
  const LayerCommandArgs move = MoveLayerArgs(2, 0, true);
  EXPECT_EQ(move.At4, 2);
  EXPECT_EQ(move.At8, 0);
  EXPECT_EQ(move.At12, 1);
  const LayerCommandArgs visible = SetVisibleArgs(5, false);
  EXPECT_EQ(visible.At8, 5);
  EXPECT_EQ(visible.At12, 0);
  const LayerCommandArgs remove = RemoveLayerArgs(LayerKind::Camera, 4);
  EXPECT_EQ(remove.At4, 3);
  EXPECT_EQ(remove.At8, 4);
}

TEST(GamePixelHeader, ArgumentsInAndOutOfRange) {
  struct Row {
    int32_t width, height, fps, bytesPerPixel, alignment;
    bool valid;
    int32_t pitch;
  };
  const Row rows[] = {
      {1920, 1080, 60, 4, 4, true, 7680},   {1366, 768, 60, 3, 4, true, 4100},
      {1366, 768, 60, 3, 1, true, 4098},    {1, 1, 1, 4, 64, true, 64},
      {0, 1080, 60, 4, 4, false, 0},        {1920, -1, 60, 4, 4, false, 0},
      {1920, 1080, 0, 4, 4, false, 0},      {1920, 1080, 1001, 4, 4, false, 0},
      {1920, 1080, 60, 2, 4, false, 0},     {1920, 1080, 60, 4, 3, false, 0},
      {1920, 1080, 60, 4, 128, false, 0},   {16384, 16384, 60, 4, 4, false, 0},
      {0x7FFFFFFF, 0x7FFFFFFF, 60, 4, 4, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " bpp " << row.bytesPerPixel
                                    << " align " << row.alignment);
    GamePixelHeader header{};
    ASSERT_EQ(zelt::MakeGamePixelHeader(row.width, row.height, row.fps, row.bytesPerPixel,
                                        row.alignment, &header),
              row.valid);
    if (!row.valid) continue;
    EXPECT_EQ(header.Pitch, row.pitch);
    EXPECT_EQ(zelt::GamePixelMappingBytes(header), 64u + uint64_t(row.pitch) * row.height);
    EXPECT_TRUE(zelt::IsUsableGamePixelHeader(header, zelt::GamePixelMappingBytes(header)));
    EXPECT_FALSE(zelt::IsUsableGamePixelHeader(header, zelt::GamePixelMappingBytes(header) - 1));
  }
}

TEST(GamePixelHeader, DamagedHeadersAreRefused) {
  GamePixelHeader good{};
  ASSERT_TRUE(zelt::MakeGamePixelHeader(640, 480, 60, 4, 4, &good));
  const uint64_t room = zelt::GamePixelMappingBytes(good);
  auto damaged = [&](auto change) {
    GamePixelHeader h = good;
    change(h);
    return zelt::IsUsableGamePixelHeader(h, room);
  };
  EXPECT_FALSE(damaged([](GamePixelHeader& h) { h.Magic = 0; }));
  EXPECT_FALSE(damaged([](GamePixelHeader& h) { h.HeaderBytes = 32; }));
  EXPECT_FALSE(damaged([](GamePixelHeader& h) { h.Pitch = 640 * 4 - 1; }));
  EXPECT_FALSE(damaged([](GamePixelHeader& h) { h.Pitch = -4; }));
  EXPECT_FALSE(damaged([](GamePixelHeader& h) { h.Height = 481; }));
  EXPECT_FALSE(damaged([](GamePixelHeader& h) { h.BytesPerPixel = 8; }));
  EXPECT_TRUE(damaged([](GamePixelHeader& h) { h.FrameCounter = 12345; }));
}
