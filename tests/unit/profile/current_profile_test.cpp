// "Current Profile" in HKLM: read into 262 characters with the default profile as fallback,
// and the operations that load from or store it. Restores the value it found.

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <vector>

#include "profile_paths.h"
#include "profile_test_support.h"
#include "scene_operations.h"

using namespace vexlo;
using namespace vexlo::test;

namespace {

struct StoredValue {
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

std::optional<StoredValue> QueryValue() {
  const auto key = OpenMachineKey(kSettingsMachineKey, KEY_READ);
  if (!key) return std::nullopt;
  StoredValue value;
  DWORD size = 0;
  std::optional<StoredValue> result;
  if (RegQueryValueExW(key.Get(), kCurrentProfileValue, nullptr, &value.type, nullptr, &size) ==
      ERROR_SUCCESS) {
    value.bytes.resize(size);
    if (RegQueryValueExW(key.Get(), kCurrentProfileValue, nullptr, &value.type, value.bytes.data(),
                         &size) == ERROR_SUCCESS) {
      value.bytes.resize(size);
      result = value;
    }
  }
  return result;
}

void SetValue(const std::optional<StoredValue>& value) {
  const auto key = CreateMachineKey(kSettingsMachineKey, KEY_ALL_ACCESS);
  ASSERT_TRUE(key);
  if (value) {
    RegSetValueExW(key.Get(), kCurrentProfileValue, 0, value->type, value->bytes.data(),
                   static_cast<DWORD>(value->bytes.size()));
  } else {
    RegDeleteValueW(key.Get(), kCurrentProfileValue);
  }
}

StoredValue StringValue(const std::wstring& text) {
  const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
  return {REG_SZ, std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t))};
}

class CurrentProfile : public testing::Test {
 protected:
  void SetUp() override { saved_ = QueryValue(); }
  void TearDown() override { SetValue(saved_); }

 private:
  std::optional<StoredValue> saved_;
};

}  // namespace

TEST_F(CurrentProfile, ReadsUpTo261CharactersElseTheDefault) {
  const std::wstring fallback = L"C:\\Program Files\\Vexlo\\profile.pro";
  const std::wstring stem = L"C:\\profiles\\";
  const struct {
    const char* name;
    std::optional<StoredValue> value;
    std::optional<std::wstring> readsAs;
  } cases[] = {
      {"200 characters", StringValue(stem + std::wstring(200 - 16, L'p') + L".pro"),
       stem + std::wstring(184, L'p') + L".pro"},
      {"261 characters", StringValue(stem + std::wstring(245, L'q') + L".pro"),
       stem + std::wstring(245, L'q') + L".pro"},
      {"262 characters", StringValue(stem + std::wstring(246, L'r') + L".pro"), std::nullopt},
      {"missing", std::nullopt, std::nullopt},
      {"empty", StringValue(L""), std::nullopt},
      {"not a string", StoredValue{REG_DWORD, {1, 0, 0, 0}}, std::nullopt},
      {"stored without its zero",
       StoredValue{REG_SZ, {'C', 0, ':', 0, '\\', 0, 'x', 0, '.', 0, 'p', 0, 'r', 0, 'o', 0}},
       std::wstring(L"C:\\x.pro")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetValue(c.value);
    std::wstring read = L"untouched";
    EXPECT_EQ(ReadCurrentProfilePath(read), c.readsAs.has_value());
    if (c.readsAs) {
      EXPECT_EQ(read, *c.readsAs);
    }
    EXPECT_EQ(CurrentProfilePath(L"C:\\Program Files\\Vexlo"), c.readsAs.value_or(fallback));
  }
  // The lengths in the table are what they say.
  EXPECT_EQ((stem + std::wstring(184, L'p') + L".pro").size(), 200u);
  EXPECT_EQ((stem + std::wstring(246, L'r') + L".pro").size(), 262u);
}

TEST_F(CurrentProfile, StoredWithItsTerminatingZero) {
  ASSERT_TRUE(StoreCurrentProfilePath(L"C:\\a.pro"));
  const std::optional<StoredValue> value = QueryValue();
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, DWORD{REG_SZ});
  EXPECT_EQ(value->bytes.size(), 18u);
  EXPECT_EQ(value->bytes[16], 0);
}

TEST_F(CurrentProfile, StartLoadFollowsTheValueOrFallsBack) {
  TempFolder folder;
  const std::wstring named = folder.File(L"named.pro");
  ASSERT_TRUE(WriteProfileFile(named, {TextLayer(1, L"n"), TextLayer(0, L"m")}, L"",
                               CameraLayerInfo{}));
  ASSERT_TRUE(WriteProfileFile(DefaultProfilePath(folder.Path()), {ScreenLayer(0, 0.f)}, L"",
                               CameraLayerInfo{}));
  CameraLayerInfo block{};

  SetValue(StringValue(named));
  StudioScene fromValue;
  EXPECT_TRUE(LoadCurrentProfile(fromValue, folder.Path(), block));
  EXPECT_EQ(fromValue.Layers.size(), 2u);

  SetValue(std::nullopt);
  StudioScene fromDefault;
  EXPECT_TRUE(LoadCurrentProfile(fromDefault, folder.Path(), block));
  ASSERT_EQ(fromDefault.Layers.size(), 1u);
  EXPECT_EQ(fromDefault.Layers[0].Kind, 0);
}

TEST_F(CurrentProfile, DialogLoadAndSaveAsStoreThePath) {
  TempFolder folder;
  SetValue(std::nullopt);
  CameraLayerInfo block{};
  StudioScene scene;
  scene.NeverSaved = true;
  scene.Layers = {TextLayer(0, L"saved")};
  const std::wstring path = folder.File(L"chosen.pro");
  ASSERT_TRUE(SaveSceneAs(scene, path, block));
  EXPECT_FALSE(scene.NeverSaved);
  EXPECT_EQ(scene.Snapshot.size(), 1u);
  std::wstring current;
  ASSERT_TRUE(ReadCurrentProfilePath(current));
  EXPECT_EQ(current, path);

  // A wrong name loads nothing, empties the chosen path and leaves the scene and value.
  SetValue(std::nullopt);
  scene.NeverSaved = true;
  scene.ChosenProfilePath = L"before";
  const std::wstring wrong = folder.File(L"My.profiles.pro");
  EXPECT_EQ(LoadProfileChosenInDialog(scene, wrong, block), DialogLoadResult::WrongFile);
  EXPECT_TRUE(scene.ChosenProfilePath.empty());
  EXPECT_EQ(scene.Layers.size(), 1u);
  EXPECT_FALSE(ReadCurrentProfilePath(current));

  // A file that cannot be read leaves the scene cleared.
  EXPECT_EQ(LoadProfileChosenInDialog(scene, folder.File(L"absent.pro"), block),
            DialogLoadResult::ReadFailed);
  EXPECT_TRUE(scene.Layers.empty());
  EXPECT_TRUE(scene.NeverSaved);
  EXPECT_FALSE(ReadCurrentProfilePath(current));

  EXPECT_EQ(LoadProfileChosenInDialog(scene, path, block), DialogLoadResult::Loaded);
  EXPECT_EQ(scene.ChosenProfilePath, path);
  EXPECT_EQ(scene.Layers.size(), 1u);
  EXPECT_FALSE(scene.NeverSaved);
  ASSERT_TRUE(ReadCurrentProfilePath(current));
  EXPECT_EQ(current, path);
}
