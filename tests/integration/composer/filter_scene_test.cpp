// The filter's scene in a real process: vcam_host streams the virtual camera while this
// test plays the studio through the real command block. The scene is watched from outside
// through the add replies and vcam_host's scene dump (the module's test export).
//
// Every test sets "Current Profile" (restored after it), so that the filter starts from a
// known profile, or from none.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "command_channel.h"
#include "hosted_camera.h"
#include "hosted_scene_test.h"
#include "named_objects.h"
#include "profile_io.h"
#include "profile_paths.h"
#include "zelt.h"

using namespace composertest;
using vexlo::SendStatus;
using Ints = std::vector<int32_t>;

namespace {

constexpr int32_t kScreen = 0, kImage = 1, kText = 2, kCamera = 3;

// A profile file of LAYERS, topmost first.
bool WriteProfile(const std::wstring& path, const vexlo::SceneList& layers) {
  return vexlo::WriteProfileFile(path, layers, L"Camera", CameraLayerInfo{});
}

vexlo::LayerRecord Layer(int32_t id, int32_t kind, int32_t visible) {
  vexlo::LayerRecord layer;
  layer.Id = id;
  layer.Kind = kind;
  layer.Visible = visible;
  layer.Screen.Source = {0.0f, 0.0f, 0.25f, 0.25f};
  layer.Screen.Placement = {0.1f, 0.1f, 0.2f, 0.2f};
  wcscpy(layer.Text.FaceName, L"Arial");
  layer.Text.FontSize = 20;
  layer.Text.Placement = {0.1f, 0.1f, 0.2f, 0.2f};
  layer.Image.Placement = {0.1f, 0.1f, 0.2f, 0.2f};
  return layer;
}

class FilterScene : public HostedSceneTest {
 protected:
  int32_t AddScreen() {
    ScreenLayerInfo record{};
    record.Source = {0.0f, 0.0f, 0.25f, 0.25f};
    record.Placement = {0.0f, 0.0f, 0.25f, 0.25f};
    return Add(LayerCommand::AddScreen, record);
  }
  int32_t AddImage() {
    const std::wstring path = folder_.File(L"picture.bmp");
    WriteSolidBitmap(path, 8, 8, RGB(0, 0, 255));
    ImageLayerInfo record{};
    wcscpy(record.Path, path.c_str());
    record.Placement = {0.5f, 0.5f, 0.25f, 0.25f};
    return Add(LayerCommand::AddImage, record);
  }
  int32_t AddText() {
    TextLayerInfo record{};
    wcscpy(record.Text, L"Vexlo");
    record.Length = 5;
    wcscpy(record.FaceName, L"Arial");
    record.FontSize = 20;
    record.Placement = {0.1f, 0.8f, 0.5f, 0.1f};
    return Add(LayerCommand::AddText, record);
  }
  int32_t AddCamera() {
    CameraLayerInfo record{};
    return Add(LayerCommand::AddCamera, record);
  }
  template <class Record>
  int32_t Add(LayerCommand code, Record& record) {
    int32_t id = -1;
    const SendStatus status = sender_.SendAdd(code, record, &id);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
    return id;
  }
  void Send(LayerCommand code, const LayerCommandArgs& args) {
    const SendStatus status = sender_.Send(code, args);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
  }
  vcamhost::SceneDump WaitForIds(const Ints& ids) {
    return host_->DumpUntil([&](const vcamhost::SceneDump& d) { return Ids(d) == ids; });
  }
};

TEST_F(FilterScene, AddsAreAnsweredWithIdsFromZeroOnTop) {
  StartEmpty();
  EXPECT_EQ(host_->Dump().Result, 0);
  EXPECT_EQ(AddScreen(), 0);
  EXPECT_EQ(AddImage(), 1);
  EXPECT_EQ(AddText(), 2);
  EXPECT_EQ(AddCamera(), 3);
  const vcamhost::SceneDump dump = host_->Dump();
  EXPECT_EQ(Ids(dump), (Ints{3, 2, 1, 0}));
  EXPECT_EQ(Kinds(dump), (Ints{kCamera, kText, kImage, kScreen}));
  EXPECT_EQ(VisibleFlags(dump), (Ints{1, 1, 1, 1}));
  EXPECT_EQ(SelectedFlags(dump), (Ints{0, 0, 0, 0}));
  EXPECT_EQ(dump.SelectionShown, 0);
}

TEST_F(FilterScene, MovesRenumberAndRemovesLeaveGaps) {
  StartEmpty();
  ASSERT_EQ(AddScreen(), 0);
  ASSERT_EQ(AddImage(), 1);
  ASSERT_EQ(AddText(), 2);

  // Id 0 directly above id 2: (old 0, old 2, old 1) from the top, renumbered 2, 1, 0.
  Send(LayerCommand::MoveLayer, MoveLayerArgs(2, 0, false));
  vcamhost::SceneDump dump = host_->DumpUntil([](const vcamhost::SceneDump& d) {
    return Kinds(d) == Ints{kScreen, kText, kImage};
  });
  EXPECT_EQ(Kinds(dump), (Ints{kScreen, kText, kImage}));
  EXPECT_EQ(Ids(dump), (Ints{2, 1, 0}));

  // The text layer (now id 1) to the bottom: it becomes 0, the image below it gains 1, the
  // screen layer above it keeps 2.
  Send(LayerCommand::MoveLayer, MoveLayerArgs(0, 1, true));
  dump = host_->DumpUntil([](const vcamhost::SceneDump& d) {
    return Kinds(d) == Ints{kScreen, kImage, kText};
  });
  EXPECT_EQ(Kinds(dump), (Ints{kScreen, kImage, kText}));
  EXPECT_EQ(Ids(dump), (Ints{2, 1, 0}));

  // Removing the middle layer leaves 2 and 0; the next layer gets 3.
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Image, 1));
  dump = WaitForIds({2, 0});
  EXPECT_EQ(Ids(dump), (Ints{2, 0}));
  EXPECT_EQ(Kinds(dump), (Ints{kScreen, kText}));
  EXPECT_EQ(AddCamera(), 3);  // answered at offset 580
  EXPECT_EQ(Ids(host_->Dump()), (Ints{3, 2, 0}));
}

TEST_F(FilterScene, RemoveNeedsTheKindToo) {
  StartEmpty();
  ASSERT_EQ(AddScreen(), 0);
  ASSERT_EQ(AddImage(), 1);
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Text, 1));
  // A later add is a barrier: the filter has handled the remove by then.
  EXPECT_EQ(AddText(), 2);
  EXPECT_EQ(Ids(host_->Dump()), (Ints{2, 1, 0}));
}

TEST_F(FilterScene, ClearLayersEmptiesTheSceneAndIdsStartAgain) {
  StartEmpty();
  AddScreen();
  AddText();
  Send(LayerCommand::ClearLayers, NoArgs());
  EXPECT_EQ(WaitForIds({}).Result, 0);
  EXPECT_EQ(AddImage(), 0);
}

TEST_F(FilterScene, SetVisibleKeepsTheLayerInItsPlace) {
  StartEmpty();
  AddScreen();
  AddImage();
  AddText();
  Send(LayerCommand::SetVisible, SetVisibleArgs(1, false));
  vcamhost::SceneDump dump = host_->DumpUntil([](const vcamhost::SceneDump& d) {
    return VisibleFlags(d) == Ints{1, 0, 1};
  });
  EXPECT_EQ(VisibleFlags(dump), (Ints{1, 0, 1}));
  EXPECT_EQ(Ids(dump), (Ints{2, 1, 0}));
  Send(LayerCommand::SetVisible, SetVisibleArgs(1, true));
  dump = host_->DumpUntil([](const vcamhost::SceneDump& d) {
    return VisibleFlags(d) == Ints{1, 1, 1};
  });
  EXPECT_EQ(VisibleFlags(dump), (Ints{1, 1, 1}));
  EXPECT_EQ(Kinds(dump), (Ints{kText, kImage, kScreen}));
}

TEST_F(FilterScene, SelectLayerMatchesKindAndId) {
  StartEmpty();
  ASSERT_EQ(AddScreen(), 0);
  ASSERT_EQ(AddImage(), 1);
  // Id 1 is an image layer: asking for a screen layer with id 1 selects nothing, but the
  // frames are shown from now on.
  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Screen, 1));
  vcamhost::SceneDump dump =
      host_->DumpUntil([](const vcamhost::SceneDump& d) { return d.SelectionShown == 1; });
  EXPECT_EQ(dump.SelectionShown, 1);
  EXPECT_EQ(SelectedFlags(dump), (Ints{0, 0}));

  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Image, 1));
  dump = host_->DumpUntil([](const vcamhost::SceneDump& d) {
    return SelectedFlags(d) == Ints{1, 0};
  });
  EXPECT_EQ(SelectedFlags(dump), (Ints{1, 0}));

  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Screen, 0));
  dump = host_->DumpUntil([](const vcamhost::SceneDump& d) {
    return SelectedFlags(d) == Ints{0, 1};
  });
  EXPECT_EQ(SelectedFlags(dump), (Ints{0, 1}));  // exactly one

  Send(LayerCommand::ClearSelection, NoArgs());
  dump = host_->DumpUntil([](const vcamhost::SceneDump& d) { return d.SelectionShown == 0; });
  EXPECT_EQ(dump.SelectionShown, 0);
  EXPECT_EQ(SelectedFlags(dump), (Ints{0, 0}));
}

TEST_F(FilterScene, LoadProfileWaitsForFmeLoadHeldByTheStudio) {
  StartEmpty();
  AddText();
  AddText();
  const std::wstring path = folder_.File(L"handover.pro");
  ASSERT_TRUE(WriteProfile(path, {Layer(8, kImage, 1), Layer(5, kScreen, 0), Layer(2, kText, 1)}));

  vexlo::win::NamedMutex fmeLoad = vexlo::win::NamedMutex::Create(vexlo::names::kFmeLoadMutex);
  ASSERT_TRUE(fmeLoad);
  std::unique_lock<vexlo::win::NamedMutex> held(fmeLoad, std::chrono::milliseconds(5000));
  ASSERT_TRUE(held.owns_lock());
  LoadProfileArgs args{};
  ASSERT_TRUE(vexlo::MakeLoadProfileArgs(path, args));
  const SendStatus sent = sender_.Send(LayerCommand::LoadProfile, args);
  EXPECT_EQ(sent, SendStatus::Sent) << vexlo::ToString(sent);

  // While the test holds "FME LOAD" the scene is the old one, and the worker waits for the
  // mutex without the scene lock: the scene can still be read (and frames composed).
  const ULONGLONG end = GetTickCount64() + 1500;
  int seen = 0;
  while (GetTickCount64() < end) {
    const vcamhost::SceneDump dump = host_->DumpOnce();
    if (dump.Result >= 0) {
      ++seen;
      EXPECT_EQ(Ids(dump), (Ints{1, 0})) << "the scene changed while FME LOAD was held";
    }
    Sleep(100);
  }
  EXPECT_GT(seen, 0) << "the scene could not be read while the worker waited";
  held.unlock();

  // The file holds 2, 5, 8 bottom first: its last entry ends on top.
  const vcamhost::SceneDump dump = WaitForIds({8, 5, 2});
  EXPECT_EQ(Ids(dump), (Ints{8, 5, 2}));
  EXPECT_EQ(Kinds(dump), (Ints{kImage, kScreen, kText}));
  EXPECT_EQ(VisibleFlags(dump), (Ints{1, 0, 1}));
  EXPECT_EQ(SelectedFlags(dump), (Ints{0, 0, 0}));
  EXPECT_EQ(AddText(), 9);  // the next id follows the top layer
}

TEST_F(FilterScene, StartUpLoadsTheCurrentProfile) {
  const std::wstring path = folder_.File(L"current.pro");
  ASSERT_TRUE(WriteProfile(
      path, {Layer(7, kText, 1), Layer(3, kImage, 0), Layer(1, kScreen, 1), Layer(0, kCamera, 1)}));
  StartHost(path);
  const vcamhost::SceneDump dump = host_->Dump();
  ASSERT_EQ(dump.Result, 4);
  EXPECT_EQ(Ids(dump), (Ints{7, 3, 1, 0}));
  EXPECT_EQ(Kinds(dump), (Ints{kText, kImage, kScreen, kCamera}));
  EXPECT_EQ(VisibleFlags(dump), (Ints{1, 0, 1, 1}));
  EXPECT_EQ(AddScreen(), 8);
}

TEST_F(FilterScene, StartUpWithoutCurrentProfileLoadsProfileProBesideTheModule) {
  // The host and the modules in a folder of their own, with a profile.pro there.
  ScratchFolder programs;
  for (const wchar_t* file : {L"vcam_host.exe", L"zelt_vcs.ax", L"voidrend.ax", L"zelt.dll"})
    ASSERT_TRUE(programs.CopyProgramFile(file)) << "cannot copy";
  ASSERT_TRUE(
      WriteProfile(programs.File(L"profile.pro"), {Layer(4, kImage, 1), Layer(2, kText, 1)}));
  ASSERT_TRUE(profile_.Remove());
  host_ =
      std::make_unique<HostedCamera>(L"--width 640 --height 360", programs.File(L"vcam_host.exe"));
  ASSERT_TRUE(host_->Ready());
  const vcamhost::SceneDump dump = host_->Dump();
  EXPECT_EQ(Ids(dump), (Ints{4, 2}));
  EXPECT_EQ(Kinds(dump), (Ints{kImage, kText}));
  EXPECT_EQ(host_->Stop(), 0u);
  host_.reset();  // before the folder goes
}

TEST_F(FilterScene, TheEncoderBesideTheStudioAsksForTheSceneAndLoadsNothing) {
  const std::wstring path = folder_.File(L"current.pro");
  ASSERT_TRUE(WriteProfile(path, {Layer(1, kText, 1), Layer(0, kImage, 1)}));
  ASSERT_TRUE(profile_.Set(path));
  ScratchFolder programs;
  ASSERT_TRUE(programs.CopyProgramFile(L"vcam_host.exe", L"FlashMediaLiveEncoder.exe"));
  for (const wchar_t* file : {L"zelt_vcs.ax", L"voidrend.ax", L"zelt.dll"})
    ASSERT_TRUE(programs.CopyProgramFile(file));

  vexlo::UniqueHandle streamMonitor(vexlo::CreateOrOpenEvent(vexlo::names::kStreamMonitorEvent));
  ASSERT_TRUE(streamMonitor);
  ResetEvent(streamMonitor.Get());
  const int32_t studioBefore = sg_Shared.FilterHeldByStudio;
  const int32_t elsewhereBefore = sg_Shared.FilterHeldElsewhere;
  sg_Shared.FilterHeldByStudio = 1;  // the studio holds the filter
  host_ = std::make_unique<HostedCamera>(L"--width 640 --height 360",
                                         programs.File(L"FlashMediaLiveEncoder.exe"));
  const bool ready = host_->Ready();
  sg_Shared.FilterHeldByStudio = studioBefore;
  ASSERT_TRUE(ready);

  EXPECT_EQ(WaitForSingleObject(streamMonitor.Get(), 5000), WAIT_OBJECT_0)
      << "zelt_vcs_shared_streammonitorevent was not signalled";
  EXPECT_EQ(host_->Dump().Result, 0) << "the encoder's filter loaded a profile itself";

  // The studio's hand-over: LoadProfile with its temporary profile.
  LoadProfileArgs args{};
  ASSERT_TRUE(vexlo::MakeLoadProfileArgs(path, args));
  EXPECT_EQ(sender_.Send(LayerCommand::LoadProfile, args), SendStatus::Sent);
  EXPECT_EQ(Ids(WaitForIds({1, 0})), (Ints{1, 0}));

  EXPECT_EQ(host_->Stop(), 0u);
  host_.reset();
  ResetEvent(streamMonitor.Get());
  sg_Shared.FilterHeldElsewhere = elsewhereBefore;
}

}  // namespace
