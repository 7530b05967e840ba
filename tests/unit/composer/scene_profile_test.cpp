// The scene's profile loading: the file's ids and
// visible flags, the last entry on top, prepared screen records, the camera record in the
// shared camera block, skipped kinds, damaged and missing files, and LoadProfile with
// "FME LOAD" and its path.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "composer_test_support.h"
#include "profile_format.h"
#include "profile_test_support.h"
#include "filter_scene.h"
#include "layer_checks.h"
#include "scoped_handle.h"

using namespace composertest;
using namespace vexlo::test;
using vcam::Scene;
using vcam::SceneServices;
using Ints = std::vector<int32_t>;
using Strs = std::vector<std::string>;

namespace {

class SceneProfile : public StandInScene {
 protected:
  // The makers record the records they are given, so the test sees what the kinds get.
  void WrapMakers(vcam::LayerMakers& makers) override {
    auto screen = makers.screen;
    makers.screen = [this, screen](const ScreenLayerInfo& record) {
      screens_.push_back(record);
      return screen(record);
    };
    auto image = makers.image;
    makers.image = [this, image](const ImageLayerInfo& record) {
      imageMadeUnderCanvasLock_.push_back(HeldByThisThread(canvasLock_));
      return image(record);
    };
  }

  // Writes LAYERS (topmost first, as the studio keeps them) as a profile file.
  std::wstring Write(const std::wstring& name, const vexlo::SceneList& layers,
                     const CameraLayerInfo& camera = {}) {
    const std::wstring path = folder_.File(name);
    const std::vector<uint8_t> bytes = vexlo::SerializeProfile(layers, L"Cam 1", camera);
    EXPECT_TRUE(WriteBytes(path, std::string(bytes.begin(), bytes.end())));
    return path;
  }

  TempFolder folder_;
  std::vector<ScreenLayerInfo> screens_;
  std::vector<bool> imageMadeUnderCanvasLock_;
};

TEST_F(SceneProfile, TheLastEntryEndsOnTopWithTheFilesIdsAndVisibleFlags) {
  vexlo::SceneList layers = {TextLayer(9, L"top"), ImageLayer(4, L"C:\\a.png"),
                             ScreenLayer(2, 0.25f)};
  layers[1].Visible = 0;
  const std::wstring path = Write(L"three.pro", layers);
  EXPECT_EQ(scene_.LoadProfileFile(path), 3);
  EXPECT_EQ(Ids(scene_), (Ints{9, 4, 2}));
  EXPECT_EQ(Names(scene_), (Strs{"T9", "I4", "S2"}));
  std::vector<int32_t> visible;
  for (const auto& layer : scene_.Layers()) {
    visible.push_back(layer.Visible);
    EXPECT_EQ(layer.Selected, 0);
  }
  EXPECT_EQ(visible, (Ints{1, 0, 1}));
  // The next added layer follows the top one.
  EXPECT_EQ(scene_.Apply(Command(LayerCommand::AddText, DrawableText())), 10);
}

TEST_F(SceneProfile, ScreenRecordsArePreparedAsTheFilterTakesThem) {
  vexlo::SceneList layers = {ScreenLayer(3, 0.5f)};
  // Working fields as a studio that saved a filter's record might leave them.
  std::memset(layers[0].Screen.FilterWork, 0xAB, sizeof layers[0].Screen.FilterWork);
  layers[0].Screen.AddedWidth = 0.9f;
  layers[0].Screen.AddedHeight = 0.8f;
  scene_.LoadProfileFile(Write(L"screen.pro", layers));
  ASSERT_EQ(screens_.size(), 1u);
  const ScreenLayerInfo& screen = screens_[0];
  EXPECT_EQ(screen.Id, 3);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&screen);
  for (size_t offset : {36u, 40u, 84u}) {
    uint32_t value;
    std::memcpy(&value, bytes + offset, 4);
    EXPECT_EQ(value, 0u) << "offset " << offset;
  }
  EXPECT_EQ(bytes[44], 0xAB);  // the other working bytes as stored
  EXPECT_EQ(screen.AddedWidth, layers[0].Screen.Placement.Width);
  EXPECT_EQ(screen.AddedHeight, layers[0].Screen.Placement.Height);
  EXPECT_EQ(screen.Placement.Left, 0.5f);
}

TEST_F(SceneProfile, ACameraEntryFillsTheSharedCameraBlockAndGoesOnTop) {
  CameraLayerInfo stored{};
  FillPattern(stored, 40);
  stored.Active = 1;
  stored.Placement = {0.1f, 0.2f, 0.3f, 0.4f};
  const std::wstring path = Write(L"camera.pro", {CameraLayer(1), ScreenLayer(0, 0.0f)}, stored);
  scene_.LoadProfileFile(path);
  EXPECT_EQ(Names(scene_), (Strs{"C", "S0"}));
  EXPECT_EQ(scene_.Layers().front().Kind, LayerKind::Camera);
  EXPECT_EQ(std::memcmp(&camera_, &stored, sizeof stored), 0);
}

TEST_F(SceneProfile, EntriesOfOtherKindsAreSkipped) {
  const std::wstring path =
      Write(L"other.pro", {TextLayer(2, L"t"), OtherLayer(1, 7), TextLayer(0, L"b")});
  EXPECT_EQ(scene_.LoadProfileFile(path), 2);
  EXPECT_EQ(Ids(scene_), (Ints{2, 0}));
}

TEST_F(SceneProfile, ImageLayersAreMadeWithoutHoldingTheCanvas) {
  // Decoding a picture must not hold up the frames, which draw under CanvasLock.
  scene_.LoadProfileFile(Write(L"image.pro", {ImageLayer(0, L"C:\\p.bmp")}));
  EXPECT_EQ(imageMadeUnderCanvasLock_, (std::vector<bool>{false}));
}

TEST_F(SceneProfile, AFileThatEndsEarlyKeepsTheLayersReadSoFar) {
  const std::wstring path =
      Write(L"short.pro", {TextLayer(2, L"c"), TextLayer(1, L"b"), TextLayer(0, L"a")});
  std::string bytes = ReadFileBytes(path);
  bytes.resize(bytes.size() - 10);  // the top entry is cut
  ASSERT_TRUE(WriteBytes(path, bytes));
  EXPECT_EQ(scene_.LoadProfileFile(path), 2);
  EXPECT_EQ(Ids(scene_), (Ints{1, 0}));
}

TEST_F(SceneProfile, AMissingFileAddsNothing) {
  EXPECT_EQ(scene_.LoadProfileFile(folder_.File(L"none.pro")), 0);
  EXPECT_TRUE(scene_.Layers().empty());
}

TEST_F(SceneProfile, LoadProfileReplacesTheSceneAndKeepsThePath) {
  scene_.Apply(Command(LayerCommand::AddImage, DrawableImage()));
  scene_.Apply(Command(LayerCommand::AddImage, DrawableImage()));
  const std::wstring path = Write(L"load.pro", {TextLayer(5, L"x")});
  LoadProfileArgs args{};
  std::wcscpy(args.Path, path.c_str());
  EXPECT_FALSE(scene_.Apply(Command(LayerCommand::LoadProfile, args)));
  EXPECT_EQ(Names(scene_), (Strs{"T5"}));
  EXPECT_EQ(journal_.destroyed, (Strs{"I1", "I0"}));
  EXPECT_EQ(std::wstring(scene_.ProfilePath()), path);
}

TEST_F(SceneProfile, LoadProfileOfAMissingFileLeavesAnEmptyScene) {
  scene_.Apply(Command(LayerCommand::AddText, DrawableText()));
  LoadProfileArgs args{};
  std::wcscpy(args.Path, folder_.File(L"gone.pro").c_str());
  scene_.Apply(Command(LayerCommand::LoadProfile, args));
  EXPECT_TRUE(scene_.Layers().empty());
}

TEST_F(SceneProfile, TheProfilePathStartsAsProfilePro) {
  EXPECT_STREQ(Scene().ProfilePath(), L"profile.pro");
}

TEST_F(SceneProfile, APathThatFillsTheCommandsFieldIsCutToIt) {
  LoadProfileArgs args;
  for (wchar_t& c : args.Path) c = L'a';  // no terminating zero in the field
  ModifyLayerInfo command = Command(LayerCommand::LoadProfile, args);
  std::memset(command.Record + sizeof args, 'z', sizeof command.Record - sizeof args);
  scene_.Apply(command);
  const std::wstring path = scene_.ProfilePath();
  EXPECT_EQ(path, std::wstring(260, L'a'));
}

// Holds a mutex on a thread of its own from construction until Release (or destruction).
class HolderThread {
 public:
  explicit HolderThread(HANDLE mutex) : m_mutex(mutex) {
    m_thread.Reset(CreateThread(nullptr, 0, Hold, this, 0, nullptr));
  }
  ~HolderThread() { Release(); }
  // True once the thread holds the mutex.
  bool Taken() const { return WaitForSingleObject(m_taken.Get(), 5000) == WAIT_OBJECT_0; }
  // Lets go and waits for the thread's end; true when it ended.
  bool Release() {
    SetEvent(m_release.Get());
    return !m_thread || WaitForSingleObject(m_thread.Get(), 5000) == WAIT_OBJECT_0;
  }

 private:
  static DWORD WINAPI Hold(void* parameter) {
    auto* self = static_cast<HolderThread*>(parameter);
    WaitForSingleObject(self->m_mutex, INFINITE);
    SetEvent(self->m_taken.Get());
    WaitForSingleObject(self->m_release.Get(), INFINITE);
    ReleaseMutex(self->m_mutex);
    return 0;
  }

  HANDLE m_mutex;
  vexlo::win::UniqueHandle m_taken{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  vexlo::win::UniqueHandle m_release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  vexlo::win::UniqueHandle m_thread;
};

// Applies one command to a scene on a thread of its own.
class CommandThread {
 public:
  CommandThread(Scene& scene, const ModifyLayerInfo& command) : m_scene(scene), m_command(command) {
    m_thread.Reset(CreateThread(nullptr, 0, Apply, this, 0, nullptr));
  }
  ~CommandThread() { WaitForSingleObject(m_thread.Get(), INFINITE); }
  // WAIT_OBJECT_0 once the command was handled, WAIT_TIMEOUT while it is still waiting.
  DWORD Wait(DWORD timeoutMs) const { return WaitForSingleObject(m_thread.Get(), timeoutMs); }

 private:
  static DWORD WINAPI Apply(void* parameter) {
    auto* self = static_cast<CommandThread*>(parameter);
    self->m_scene.Apply(self->m_command);
    return 0;
  }

  Scene& m_scene;
  ModifyLayerInfo m_command;
  vexlo::win::UniqueHandle m_thread;
};

ModifyLayerInfo LoadProfileCommand(const std::wstring& path) {
  LoadProfileArgs args{};
  std::wcscpy(args.Path, path.c_str());
  return Command(LayerCommand::LoadProfile, args);
}

TEST_F(SceneProfile, LoadProfileWaitsForFmeLoadAndChangesTheSceneOnlyAfterIt) {
  scene_.Apply(Command(LayerCommand::AddText, DrawableText()));  // T0
  const std::wstring path = Write(L"wait.pro", {ImageLayer(3, L"C:\\x.png")});
  HolderThread holder(fmeLoad_);
  ASSERT_TRUE(holder.Taken());

  CommandThread loading(scene_, LoadProfileCommand(path));
  EXPECT_EQ(loading.Wait(500), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(Names(scene_), (Strs{"T0"}));  // untouched while "FME LOAD" is held
  EXPECT_TRUE(journal_.destroyed.empty());

  ASSERT_TRUE(holder.Release());
  EXPECT_EQ(loading.Wait(5000), WAIT_OBJECT_0);
  EXPECT_EQ(Names(scene_), (Strs{"I3"}));
  // Released again: another holder gets it at once.
  EXPECT_EQ(WaitForSingleObject(fmeLoad_, 0), WAIT_OBJECT_0);
  ReleaseMutex(fmeLoad_);
}

TEST_F(SceneProfile, LoadProfileGivesUpAfterItsBoundAndLeavesTheSceneAsItWas) {
  Journal journal;
  Scene scene;
  SceneServices services;
  services.makers = StandInMakers(journal);
  services.fmeLoad = vexlo::win::OptionalMutexRef(fmeLoad_);
  services.fmeLoadBound = std::chrono::milliseconds(200);
  scene.SetServices(std::move(services));
  scene.Apply(Command(LayerCommand::AddText, DrawableText()));  // T0
  const std::wstring path = Write(L"late.pro", {ImageLayer(3, L"C:\\x.png")});

  {
    // A holder that does not let go while the scene waits: the wait ends by itself, with
    // nothing removed, nothing loaded and the path not taken over.
    HolderThread holder(fmeLoad_);
    ASSERT_TRUE(holder.Taken());
    CommandThread loading(scene, LoadProfileCommand(path));
    EXPECT_EQ(loading.Wait(30000), WAIT_OBJECT_0) << "LoadProfile never gave up";
    EXPECT_EQ(Names(scene), (Strs{"T0"}));
    EXPECT_TRUE(journal.destroyed.empty());
    EXPECT_EQ(std::wstring(scene.ProfilePath()), L"profile.pro");
    // The scene goes on taking commands.
    scene.Apply(Command(LayerCommand::AddText, DrawableText()));
    EXPECT_EQ(Ids(scene), (Ints{1, 0}));
  }

  // Let go: the same command now loads the file.
  scene.Apply(LoadProfileCommand(path));
  EXPECT_EQ(Names(scene), (Strs{"I3"}));
  EXPECT_EQ(std::wstring(scene.ProfilePath()), path);
  scene.RemoveAll();
}

}  // namespace

namespace {

TEST_F(SceneProfile, AProfileOfMoreLayersThanTheCapLoadsTheFirstOnesAndStops) {
  // Topmost first, as the studio keeps them: the file holds ids 0, 1, ... from its start.
  vexlo::SceneList layers;
  for (int32_t id = 69; id >= 0; --id) layers.push_back(TextLayer(id, L"many"));
  const std::wstring path = Write(L"seventy.pro", layers);
  EXPECT_EQ(scene_.LoadProfileFile(path), static_cast<int>(kMaxSceneLayers));
  ASSERT_EQ(scene_.Layers().size(), kMaxSceneLayers);
  EXPECT_EQ(scene_.Layers().front().Id, 63);
  EXPECT_EQ(scene_.Layers().back().Id, 0);
}

TEST_F(SceneProfile, EntriesThatFailTheirChecksAreSkippedAndTheRestLoad) {
  vexlo::SceneList layers = {TextLayer(5, L"good"), TextLayer(4, L"no size"),
                             ScreenLayer(3, std::numeric_limits<float>::quiet_NaN()),
                             ImageLayer(-7, L"C:\\a.png"), ScreenLayer(1, 0.25f)};
  layers[1].Text.FontSize = 0;
  layers[4].Screen.Source = {0.f, 0.f, 18.f, 0.01f};  // the 116-byte crash
  layers[4].Screen.Scaled = 1;
  layers.push_back(ImageLayer(0, L"C:\\b.png"));
  const std::wstring path = Write(L"hostile.pro", layers);
  EXPECT_EQ(scene_.LoadProfileFile(path), 2);
  EXPECT_EQ(Ids(scene_), (Ints{5, 0}));
  EXPECT_TRUE(screens_.empty());
}

}  // namespace
