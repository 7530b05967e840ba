// The layer kinds' table: every row is complete, agrees with the pinned record layouts, and
// its check refuses a short or damaged record. One case per kind, so a new kind's row is
// tested as soon as the case below names its record.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <vector>

#include "layer_kinds.h"
#include "profile_format.h"
#include "profile_test_support.h"
#include "scene_records.h"

namespace vexlo {
namespace {

using test::CameraLayer;
using test::ImageLayer;
using test::OtherLayer;
using test::ScreenLayer;
using test::TextLayer;

// What layer_records.h pins for each kind, and a scene layer of it whose record passes.
struct KindCase {
  LayerKind kind;
  size_t recordSize;
  size_t idOffset;
  size_t placementOffset;
  LayerCommand add;
  bool hasUpdate;
  LayerCommand update;
  const wchar_t* label;
  LayerRecord layer;
  size_t memberOffset;  // where the kind's record lies in a LayerRecord, from its Id member
};

std::vector<KindCase> Cases() {
  const auto member = [](const LayerRecord& layer, const void* field) {
    return static_cast<size_t>(reinterpret_cast<const uint8_t*>(field) -
                               reinterpret_cast<const uint8_t*>(&layer));
  };
  LayerRecord probe;
  return {
      {LayerKind::Screen, sizeof(ScreenLayerInfo), offsetof(ScreenLayerInfo, Id),
       offsetof(ScreenLayerInfo, Placement), LayerCommand::AddScreen, true,
       LayerCommand::UpdateScreen, L"Screen", ScreenLayer(3, 0.25f), member(probe, &probe.Screen)},
      {LayerKind::Image, sizeof(ImageLayerInfo), offsetof(ImageLayerInfo, Id),
       offsetof(ImageLayerInfo, Placement), LayerCommand::AddImage, true,
       LayerCommand::UpdateImage, L"Image", ImageLayer(2, L"C:\\p.png"), member(probe, &probe.Image)},
      {LayerKind::Text, sizeof(TextLayerInfo), offsetof(TextLayerInfo, Id),
       offsetof(TextLayerInfo, Placement), LayerCommand::AddText, true, LayerCommand::UpdateText,
       L"Text", TextLayer(1, L"hello"), member(probe, &probe.Text)},
      {LayerKind::Camera, sizeof(CameraLayerInfo), offsetof(CameraLayerInfo, Id),
       offsetof(CameraLayerInfo, Placement), LayerCommand::AddCamera, false,
       LayerCommand::UpdateScreen, L"Camera", CameraLayer(0), member(probe, &probe.Camera)},
  };
}

size_t OffsetIn(const void* base, const void* field) {
  return static_cast<size_t>(static_cast<const uint8_t*>(field) -
                             static_cast<const uint8_t*>(base));
}

TEST(LayerKinds, EveryKindHasOneCompleteRowThatAgreesWithItsRecordLayout) {
  const std::vector<KindCase> cases = Cases();
  ASSERT_EQ(LayerKinds().size(), cases.size()) << "a row without a case below, or a case too many";
  std::set<LayerCommand> commands;
  for (KindCase c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const LayerKindRow* row = FindLayerKind(c.kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, c.kind);
    EXPECT_EQ(row->recordSize, c.recordSize);
    EXPECT_LE(row->recordSize, sizeof(ModifyLayerInfo::Record));
    ASSERT_TRUE(row->label && row->recordIn && row->entryRecordIn && row->placementIn && row->idIn);
    EXPECT_STREQ(row->label(RecordIn(*row, c.layer)), c.label);
    EXPECT_EQ(row->addCommand, c.add);
    EXPECT_NE(row->addName, nullptr);
    EXPECT_EQ(KindAddedBy(c.add), row);
    EXPECT_EQ(row->hasUpdateCommand, c.hasUpdate);
    if (c.hasUpdate) {
      EXPECT_EQ(row->updateCommand, c.update);
      EXPECT_NE(row->updateName, nullptr);
      EXPECT_EQ(KindUpdatedBy(c.update), row);
      EXPECT_TRUE(commands.insert(row->updateCommand).second);
    }
    EXPECT_TRUE(commands.insert(row->addCommand).second) << "two kinds share a command";
    // A placement that is not sent lives in the camera block; nothing else does.
    EXPECT_EQ(row->usesCameraBlock, !c.hasUpdate);

    // The accessors reach the kind's own record, and inside it the pinned fields.
    void* record = row->recordIn(c.layer);
    EXPECT_EQ(OffsetIn(&c.layer, record), c.memberOffset);
    EXPECT_EQ(OffsetIn(record, row->idIn(record)), c.idOffset);
    EXPECT_EQ(OffsetIn(record, row->placementIn(record)), c.placementOffset);
    ProfileEntry entry;
    void* entryRecord = row->entryRecordIn(entry);
    EXPECT_EQ(OffsetIn(&entry, entryRecord) + row->recordSize <= sizeof(entry), true);
    *row->idIn(entryRecord) = 77;
    entry.Kind = static_cast<int32_t>(c.kind);
    EXPECT_EQ(*row->idIn(row->entryRecordIn(entry)), 77);
  }
  for (int32_t unknown : {-1, 4, 99, 0x7fffffff}) EXPECT_EQ(FindLayerKind(unknown), nullptr);
  EXPECT_EQ(KindAddedBy(LayerCommand::RemoveLayer), nullptr);
  EXPECT_EQ(KindUpdatedBy(LayerCommand::AddText), nullptr);
}

TEST(LayerKinds, TheCheckRefusesAShortOrDamagedRecordOfEveryKind) {
  for (KindCase c : Cases()) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const LayerKindRow& row = *FindLayerKind(c.kind);
    const void* record = RecordIn(row, c.layer);
    // Unaligned on purpose: a command's record area need not suit the record's type.
    std::vector<uint8_t> bytes(row.recordSize + 1);
    std::memcpy(bytes.data() + 1, record, row.recordSize);
    EXPECT_EQ(CheckLayerRecord(row, bytes.data() + 1, row.recordSize), nullptr);
    EXPECT_NE(CheckLayerRecord(row, bytes.data() + 1, row.recordSize - 1), nullptr);
    EXPECT_NE(CheckLayerRecord(row, bytes.data() + 1, 0), nullptr);
    EXPECT_NE(CheckLayerRecord(row, nullptr, row.recordSize), nullptr);
    if (row.usesCameraBlock) {
      // The camera's record is the shared block the camera reads itself, never a copy from
      // outside: it has no check, and its drawing code refuses a placement it cannot draw.
      EXPECT_EQ(row.check, nullptr);
      continue;
    }
    ASSERT_NE(row.check, nullptr);
    // Every byte 0xFF: NaN fractions, a negative font size, no terminating zero anywhere.
    std::vector<uint8_t> garbage(row.recordSize, 0xFF);
    EXPECT_NE(CheckLayerRecord(row, garbage.data(), garbage.size()), nullptr);
    // A record whose placement alone is damaged.
    std::memcpy(bytes.data(), record, row.recordSize);
    row.placementIn(bytes.data())->Width = -1.0f;
    EXPECT_NE(CheckLayerRecord(row, bytes.data(), row.recordSize), nullptr);
  }
}

TEST(LayerKinds, LabelsAndPlacementsComeFromTheKindsRows) {
  for (KindCase c : Cases()) {
    c.layer.Kind = static_cast<int32_t>(c.kind);
    EXPECT_EQ(LayerLabel(c.layer), c.label);
    const LayerKindRow& row = *FindLayerKind(c.kind);
    EXPECT_EQ(LayerPlacement(c.layer, nullptr), row.placementIn(row.recordIn(c.layer)));
    CameraLayerInfo block{};
    EXPECT_EQ(LayerPlacement(c.layer, &block),
              row.usesCameraBlock ? &block.Placement : row.placementIn(row.recordIn(c.layer)));
  }
  LayerRecord marquee = TextLayer(0, L"news");
  marquee.Text.Marquee = 1;
  EXPECT_EQ(LayerLabel(marquee), L"Marquee");
  LayerRecord other = OtherLayer(0, 9);
  CameraLayerInfo block{};
  EXPECT_EQ(LayerLabel(other), L"");
  EXPECT_EQ(LayerPlacement(other, &block), nullptr);
}

}  // namespace
}  // namespace vexlo
