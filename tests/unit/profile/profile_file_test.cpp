// Profile files written and read back through real files: exact bytes, order, every kind,
// and what the filter takes from the same file.

#include <gtest/gtest.h>

#include <cstring>

#include "profile_format.h"
#include "profile_io.h"
#include "profile_test_support.h"

using namespace vexlo;
using namespace vexlo::test;

namespace {

CameraLayerInfo PatternedCamera(uint8_t seed) {
  CameraLayerInfo camera;
  FillPattern(camera, seed);
  return camera;
}

bool ReadStudio(const std::wstring& path, StudioScene& scene, CameraLayerInfo& camera) {
  return ReadProfileIntoScene(path, ProfileAccess::Read, scene, camera);
}

}  // namespace

TEST(ProfileFile, EmptySceneIsFourZeroBytesAndLoadsBackEmpty) {
  TempFolder folder;
  const std::wstring path = folder.File(L"empty.pro");
  const CameraLayerInfo camera{};
  ASSERT_TRUE(WriteProfileFile(path, {}, L"", camera));
  EXPECT_EQ(ReadFileBytes(path), std::string(4, '\0'));

  StudioScene scene;
  scene.Snapshot.push_back(TextLayer(9, L"old"));  // replaced by the empty list
  CameraLayerInfo block{};
  EXPECT_TRUE(ReadStudio(path, scene, block));
  EXPECT_TRUE(scene.Layers.empty());
  EXPECT_TRUE(scene.Snapshot.empty());
}

TEST(ProfileFile, WritesBottomFirstAndLoadsTopFirst) {
  TempFolder folder;
  const std::wstring path = folder.File(L"three.pro");
  const SceneList layers = {ScreenLayer(2, 0.3f), ScreenLayer(1, 0.2f), ScreenLayer(0, 0.1f)};
  ASSERT_TRUE(WriteProfileFile(path, layers, L"", CameraLayerInfo{}));

  std::string expected = U32(3);
  for (int i = 2; i >= 0; --i) {
    expected += U32(layers[i].Id) + U32(0) + U32(1) + BytesOf(layers[i].Screen);
  }
  EXPECT_EQ(ReadFileBytes(path), expected);

  StudioScene scene;
  CameraLayerInfo block{};
  ASSERT_TRUE(ReadStudio(path, scene, block));
  ASSERT_EQ(scene.Layers.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(scene.Layers[i].Id, layers[i].Id);
    EXPECT_EQ(BytesOf(scene.Layers[i].Screen), BytesOf(layers[i].Screen));
  }
  EXPECT_EQ(scene.Layers.front().Id, 2);
  EXPECT_EQ(scene.Snapshot.size(), 3u);
}

TEST(ProfileFile, CameraEntryCarriesNameAndSharedBlock) {
  TempFolder folder;
  const std::wstring path = folder.File(L"camera.pro");
  const CameraLayerInfo shared = PatternedCamera(40);
  ASSERT_TRUE(WriteProfileFile(path, {CameraLayer(0)}, L"Cam 5", shared));

  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 4u + 12 + 4 + 10 + 580);
  EXPECT_EQ(bytes.substr(4, 12), U32(0) + U32(3) + U32(1));
  EXPECT_EQ(bytes.substr(16, 4), U32(5));
  EXPECT_EQ(bytes.substr(20, 10), std::string("C\0a\0m\0 \0" "5\0", 10));
  EXPECT_EQ(bytes.substr(30), BytesOf(shared));

  StudioScene scene;
  CameraLayerInfo block{};
  ASSERT_TRUE(ReadStudio(path, scene, block));
  ASSERT_EQ(scene.Layers.size(), 1u);
  EXPECT_EQ(scene.Layers[0].Kind, 3);
  EXPECT_EQ(scene.CameraName, L"Cam 5");
  EXPECT_EQ(BytesOf(block), BytesOf(shared));
}

TEST(ProfileFile, EveryKindRoundTripsByteForByte) {
  TempFolder folder;
  const std::wstring first = folder.File(L"first.pro");
  const std::wstring second = folder.File(L"second.pro");
  SceneList layers = {OtherLayer(5, 7), CameraLayer(4), TextLayer(3, L"Hello"),
                      ImageLayer(2, L"C:\\pictures\\logo.png"), ScreenLayer(1, 0.5f),
                      ScreenLayer(0, 0.0f)};
  layers[2].Visible = 0;  // a hidden layer stays hidden
  layers[2].Text.Marquee = 1;
  const CameraLayerInfo shared = PatternedCamera(90);
  ASSERT_TRUE(WriteProfileFile(first, layers, L"USB Camera", shared));

  StudioScene scene;
  CameraLayerInfo block{};
  ASSERT_TRUE(ReadStudio(first, scene, block));
  ASSERT_EQ(scene.Layers.size(), layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scene.Layers[i].Id, layers[i].Id);
    EXPECT_EQ(scene.Layers[i].Kind, layers[i].Kind);
    EXPECT_EQ(scene.Layers[i].Visible, layers[i].Visible);
  }
  EXPECT_EQ(scene.Layers[2].Visible, 0);
  EXPECT_EQ(BytesOf(scene.Layers[2].Text), BytesOf(layers[2].Text));
  EXPECT_EQ(BytesOf(scene.Layers[3].Image), BytesOf(layers[3].Image));

  // Written again from what was read, the file is the same, the kind 7 entry included.
  ASSERT_TRUE(WriteProfileFile(second, scene.Layers, scene.CameraName, block));
  EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
}

TEST(ProfileFile, UnknownKindIsItsHeaderOnly) {
  TempFolder folder;
  const std::wstring path = folder.File(L"seven.pro");
  const std::string file = U32(2) + U32(0) + U32(2) + U32(1) + BytesOf(TextLayer(0, L"t").Text) +
                           U32(1) + U32(7) + U32(1);
  ASSERT_TRUE(WriteBytes(path, file));

  StudioScene scene;
  CameraLayerInfo block{};
  ASSERT_TRUE(ReadStudio(path, scene, block));
  ASSERT_EQ(scene.Layers.size(), 2u);
  EXPECT_EQ(scene.Layers[0].Kind, 7);
  EXPECT_EQ(scene.Layers[0].Id, 1);

  const std::wstring again = folder.File(L"again.pro");
  ASSERT_TRUE(WriteProfileFile(again, scene.Layers, L"", block));
  const std::string written = ReadFileBytes(again);
  EXPECT_EQ(written, file);
  EXPECT_EQ(written.substr(written.size() - 12), U32(1) + U32(7) + U32(1));

  std::vector<ProfileEntry> entries;
  ASSERT_TRUE(ReadProfileForFilter(path, entries, block));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Kind, 2);
}

TEST(ProfileFile, FilterPreparesScreensDropsCameraNameKeepsVisibility) {
  TempFolder folder;
  const std::wstring path = folder.File(L"filter.pro");
  SceneList layers = {CameraLayer(2), OtherLayer(1, 9), ScreenLayer(0, 0.25f)};
  layers[2].Visible = 0;
  const LayerRecord& screen = layers[2];
  const CameraLayerInfo shared = PatternedCamera(3);
  ASSERT_TRUE(WriteProfileFile(path, layers, L"Webcam", shared));

  std::vector<ProfileEntry> entries;
  CameraLayerInfo block{};
  ASSERT_TRUE(ReadProfileForFilter(path, entries, block));
  ASSERT_EQ(entries.size(), 2u);  // file order: screen, then camera; kind 9 skipped
  EXPECT_EQ(entries[0].Kind, 0);
  EXPECT_EQ(entries[0].Visible, 0);
  EXPECT_EQ(entries[1].Kind, 3);
  EXPECT_EQ(entries[1].Id, 2);
  EXPECT_TRUE(entries[1].CameraName.empty());
  EXPECT_EQ(BytesOf(block), BytesOf(shared));

  // Offsets 36, 40 and 84 cleared, 88 and 92 from 28 and 32, every other byte as stored.
  std::string expected = BytesOf(screen.Screen);
  for (size_t offset : {36u, 40u, 84u}) expected.replace(offset, 4, std::string(4, '\0'));
  expected.replace(88, 4, expected.substr(28, 4));
  expected.replace(92, 4, expected.substr(32, 4));
  EXPECT_EQ(BytesOf(entries[0].Screen), expected);
  EXPECT_NE(BytesOf(screen.Screen).substr(36, 4), std::string(4, '\0'));  // the pattern was there
}

TEST(ProfileFile, MissingFileReadsNothing) {
  TempFolder folder;
  StudioScene scene;
  CameraLayerInfo block{};
  EXPECT_FALSE(ReadStudio(folder.File(L"absent.pro"), scene, block));
  std::vector<ProfileEntry> entries;
  EXPECT_FALSE(ReadProfileForFilter(folder.File(L"absent.pro"), entries, block));
  EXPECT_TRUE(scene.Layers.empty());
  EXPECT_TRUE(entries.empty());
}

TEST(ProfileFile, FilterKeepsAtMostTheEntriesItIsAskedFor) {
  TempFolder folder;
  const std::wstring path = folder.File(L"long.pro");
  // Topmost first: the file holds ids 0 to 69 from its start, a camera record last.
  SceneList layers = {CameraLayer(70)};
  for (int32_t id = 69; id >= 0; --id) layers.push_back(TextLayer(id, L"many"));
  ASSERT_TRUE(WriteProfileFile(path, layers, L"Webcam", PatternedCamera(3)));

  std::vector<ProfileEntry> entries;
  CameraLayerInfo block{};
  EXPECT_TRUE(ReadProfileForFilter(path, entries, block, 64));
  ASSERT_EQ(entries.size(), 64u);
  EXPECT_EQ(entries.front().Id, 0);
  EXPECT_EQ(entries.back().Id, 63);
  // The camera record lay past the kept entries: the block is untouched.
  EXPECT_EQ(block.Active, 0);
  EXPECT_EQ(block.Id, 0);

  entries.clear();
  EXPECT_TRUE(ReadProfileForFilter(path, entries, block));
  EXPECT_EQ(entries.size(), 71u);
}
