// Saving replaces the profile only when the new file is complete: a failed save leaves the
// previous file byte for byte and no temporary file behind.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "profile_io.h"
#include "profile_test_support.h"
#include "scene_operations.h"

using namespace vexlo;
using namespace vexlo::test;

namespace {

const SceneList kNewScene = {TextLayer(1, L"new"), ScreenLayer(0, 0.5f)};
const std::string kOldBytes = U32(1) + U32(0) + U32(7) + U32(1);

}  // namespace

TEST(ProfileSave, ReplacesTheFileAndLeavesNothingElse) {
  TempFolder folder;
  const std::wstring path = folder.File(L"scene.pro");
  ASSERT_TRUE(WriteBytes(path, kOldBytes));
  ASSERT_TRUE(WriteBytes(TemporarySavePath(path), "left by an interrupted save"));
  ASSERT_TRUE(WriteProfileFile(path, kNewScene, L"", CameraLayerInfo{}));
  EXPECT_EQ(ReadFileBytes(path).size(), 4u + 12 + 380 + 12 + 100);
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"scene.pro"});
}

TEST(ProfileSave, FailedSaveKeepsThePreviousFile) {
  // Each obstacle makes the replacement of the old file fail for real; undoing it lets the
  // same save through.
  struct Obstacle {
    const char* name;
    std::function<HANDLE(const std::wstring&)> raise;
    std::function<void(const std::wstring&, HANDLE)> clear;
  };
  const Obstacle obstacles[] = {
      {"held open by a reader that does not share deletion",
       [](const std::wstring& path) {
         return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
       },
       [](const std::wstring&, HANDLE reader) { CloseHandle(reader); }},
      {"read-only file",
       [](const std::wstring& path) {
         SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
         return HANDLE(nullptr);
       },
       [](const std::wstring& path, HANDLE) {
         SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
       }},
      // Writing in place would succeed here; only the new file beside it cannot be made.
      {"no room for the new file",
       [](const std::wstring& path) {
         CreateDirectoryW(TemporarySavePath(path).c_str(), nullptr);
         WriteBytes(TemporarySavePath(path) + L"\\inside", "x");
         return HANDLE(nullptr);
       },
       [](const std::wstring& path, HANDLE) {
         DeleteFileW((TemporarySavePath(path) + L"\\inside").c_str());
         RemoveDirectoryW(TemporarySavePath(path).c_str());
       }},
  };
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.name);
    TempFolder folder;
    const std::wstring path = folder.File(L"scene.pro");
    ASSERT_TRUE(WriteBytes(path, kOldBytes));
    const HANDLE handle = obstacle.raise(path);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    StudioScene scene;
    scene.Layers = kNewScene;
    EXPECT_FALSE(SaveScene(scene, path, SaveTarget::Profile, CameraLayerInfo{}));
    obstacle.clear(path, handle);
    EXPECT_TRUE(scene.Snapshot.empty());  // no snapshot after a failed save
    EXPECT_EQ(ReadFileBytes(path), kOldBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"scene.pro"});

    EXPECT_TRUE(SaveScene(scene, path, SaveTarget::Profile, CameraLayerInfo{}));
    EXPECT_EQ(scene.Snapshot.size(), 2u);
    EXPECT_EQ(ReadFileBytes(path).size(), 4u + 12 + 380 + 12 + 100);
  }
}

TEST(ProfileSave, TargetThatCannotBeWrittenFailsCleanly) {
  TempFolder folder;
  const std::wstring directoryTarget = folder.File(L"folder.pro");
  ASSERT_TRUE(CreateDirectoryW(directoryTarget.c_str(), nullptr));
  ASSERT_TRUE(WriteBytes(folder.File(L"folder.pro\\inside.txt"), "keep"));
  const std::wstring missing = folder.File(L"no such folder\\scene.pro");

  for (const std::wstring& target : {directoryTarget, missing}) {
    EXPECT_FALSE(WriteProfileFile(target, kNewScene, L"", CameraLayerInfo{}));
  }
  EXPECT_EQ(ReadFileBytes(folder.File(L"folder.pro\\inside.txt")), "keep");
  EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"folder.pro"});
}

TEST(ProfileSave, TemporaryProfileLeavesTheSnapshot) {
  TempFolder folder;
  StudioScene scene;
  scene.Layers = kNewScene;
  ASSERT_TRUE(SaveScene(scene, folder.File(L"Tempprofile"), SaveTarget::Temporary,
                        CameraLayerInfo{}));
  EXPECT_TRUE(scene.Snapshot.empty());
  EXPECT_EQ(ReadFileBytes(folder.File(L"Tempprofile")).size(), 4u + 12 + 380 + 12 + 100);
}
