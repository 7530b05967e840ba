// The scene's commands with stand-in layers: ids and stacking, the
// update, visibility and selection commands, and the drawing locks each step takes.

#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <limits>
#include <optional>

#include "composer_test_support.h"
#include "filter_scene.h"
#include "layer_checks.h"
#include "scoped_handle.h"

using namespace composertest;
using vcam::PreparedCommand;
using vcam::Scene;
using vcam::SceneServices;
using vexlo::win::UniqueHandle;
using Ints = std::vector<int32_t>;
using Strs = std::vector<std::string>;

namespace {

class SceneCommands : public StandInScene {
 protected:
  std::optional<int32_t> AddText() {
    TextLayerInfo record = DrawableText();
    record.Id = 77;  // the studio sends 0; whatever it sends, the scene gives the id
    return scene_.Apply(Command(LayerCommand::AddText, record));
  }
  std::optional<int32_t> AddImage() {
    ImageLayerInfo record = DrawableImage();
    return scene_.Apply(Command(LayerCommand::AddImage, record));
  }
  std::optional<int32_t> AddScreen() {
    ScreenLayerInfo record = DrawableScreen();
    return scene_.Apply(Command(LayerCommand::AddScreen, record));
  }
  std::optional<int32_t> AddCamera() {
    CameraLayerInfo record{};
    record.Id = 55;
    return scene_.Apply(Command(LayerCommand::AddCamera, record));
  }
  void Send(LayerCommand code, LayerCommandArgs args) {
    EXPECT_FALSE(scene_.Apply(Command(code, args)));
  }
  std::vector<std::string> Draw() {
    journal_.drawn.clear();
    // As the composer draws a frame: the list collected under the scene's lock, then drawn.
    vcam::DrawList list;
    scene_.CollectDrawList(list);
    vcam::DrawLayerList(list, vcam::LayerDrawContext{});
    return journal_.drawn;
  }
};

TEST_F(SceneCommands, AddsGetIdsFromZeroOnTopVisibleAndNotSelected) {
  EXPECT_EQ(AddText(), 0);
  EXPECT_EQ(AddImage(), 1);
  EXPECT_EQ(AddScreen(), 2);
  EXPECT_EQ(AddCamera(), 3);
  EXPECT_EQ(Ids(scene_), (Ints{3, 2, 1, 0}));
  // Each kind's content was made with the new id in its record.
  EXPECT_EQ(journal_.made, (Strs{"T0", "I1", "S2", "C"}));
  EXPECT_EQ(Names(scene_), (Strs{"C", "S2", "I1", "T0"}));
  for (const vcam::SceneLayer& layer : scene_.Layers()) {
    EXPECT_EQ(layer.Visible, 1);
    EXPECT_EQ(layer.Selected, 0);
  }
  EXPECT_EQ(scene_.Layers().front().Kind, LayerKind::Camera);
  EXPECT_EQ(scene_.Layers().back().Kind, LayerKind::Text);
}

TEST_F(SceneCommands, AnAddWithoutContentStillGivesALayerAndAnId) {
  SceneServices bare;  // no makers
  scene_.SetServices(std::move(bare));
  EXPECT_EQ(AddImage(), 0);
  EXPECT_EQ(AddScreen(), 1);
  EXPECT_EQ(Names(scene_), (Strs{"-", "-"}));
  EXPECT_TRUE(Draw().empty());
}

TEST_F(SceneCommands, MoveAboveTargetThenRenumberFromTheTop) {
  AddText();    // 0
  AddImage();   // 1
  AddScreen();  // 2
  Send(LayerCommand::MoveLayer, MoveLayerArgs(2, 0, false));
  // (old 0, old 2, old 1) from the top, renumbered 2, 1, 0.
  EXPECT_EQ(Names(scene_), (Strs{"T0", "S2", "I1"}));
  EXPECT_EQ(Ids(scene_), (Ints{2, 1, 0}));
}

TEST_F(SceneCommands, MoveToBottomGivesIdZeroAndLiftsTheLayersBelow) {
  for (int i = 0; i < 4; ++i) AddText();  // T0..T3
  Send(LayerCommand::MoveLayer, MoveLayerArgs(0, 2, true));
  EXPECT_EQ(Names(scene_), (Strs{"T3", "T1", "T0", "T2"}));
  // The layer above keeps 3; the two below gain 1; the moved one is 0.
  EXPECT_EQ(Ids(scene_), (Ints{3, 2, 1, 0}));
}

TEST_F(SceneCommands, MoveWithAnUnknownIdChangesNothing) {
  AddText();
  AddText();
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Text, 0));  // ids: 1
  AddText();                                                             // ids: 2, 1
  Send(LayerCommand::MoveLayer, MoveLayerArgs(7, 1, false));             // no target 7
  Send(LayerCommand::MoveLayer, MoveLayerArgs(1, 9, true));              // no layer 9
  EXPECT_EQ(Ids(scene_), (Ints{2, 1}));                                  // not renumbered either
}

TEST_F(SceneCommands, RemoveLeavesAGapAndTheNextIdFollowsTheTop) {
  AddText();
  AddImage();
  AddScreen();
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Image, 1));
  EXPECT_EQ(Ids(scene_), (Ints{2, 0}));
  EXPECT_EQ(journal_.destroyed, (Strs{"I1"}));
  EXPECT_EQ(AddText(), 3);
  EXPECT_EQ(Ids(scene_), (Ints{3, 2, 0}));
}

TEST_F(SceneCommands, RemoveNeedsKindAndIdTogether) {
  AddText();   // 0
  AddImage();  // 1
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Text, 1));
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Image, 5));
  EXPECT_EQ(Ids(scene_), (Ints{1, 0}));
  EXPECT_TRUE(journal_.destroyed.empty());
}

TEST_F(SceneCommands, RemovingAScreenLayerHoldsCaptureLockAndAnyOtherCanvasLock) {
  AddScreen();  // S0
  AddImage();   // I1
  AddText();    // T2
  AddCamera();  // C (3)
  std::vector<std::string> held;
  journal_.onDestroy = [&](const std::string& name) {
    held.push_back(name + (HeldByThisThread(captureLock_) ? "+capture" : "") +
                   (HeldByThisThread(canvasLock_) ? "+canvas" : ""));
  };
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Screen, 0));
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Image, 1));
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Text, 2));
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Camera, 3));
  EXPECT_EQ(held, (Strs{"S0+capture", "I1+canvas", "T2+canvas", "C+canvas"}));
  EXPECT_TRUE(scene_.Layers().empty());
}

TEST_F(SceneCommands, LayersAreMadeWithoutDrawingLocksAndAnImageEntersUnderCanvasLock) {
  // Decoding and scaling a picture must not hold up a frame: the maker runs with no lock.
  std::vector<std::string> held;
  journal_.onMake = [&](const std::string& name) {
    held.push_back(name + (HeldByThisThread(canvasLock_) ? "+canvas" : "") +
                   (HeldByThisThread(captureLock_) ? "+capture" : ""));
  };
  AddImage();
  AddText();
  EXPECT_EQ(held, (Strs{"I0", "T1"}));

  // Putting the image into the scene waits for CanvasLock (held here by another thread).
  struct Holder {
    static DWORD WINAPI Hold(void* p) {
      auto* holder = static_cast<Holder*>(p);
      WaitForSingleObject(holder->lock, INFINITE);
      SetEvent(holder->held.Get());
      WaitForSingleObject(holder->release.Get(), INFINITE);
      ReleaseMutex(holder->lock);
      return 0;
    }
    HANDLE lock;
    UniqueHandle held{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  } holder{canvasLock_};
  UniqueHandle thread(CreateThread(nullptr, 0, &Holder::Hold, &holder, 0, nullptr));
  ASSERT_TRUE(thread);
  ASSERT_EQ(WaitForSingleObject(holder.held.Get(), 5000), WAIT_OBJECT_0);
  ImageLayerInfo image = DrawableImage();
  PreparedCommand prepared = scene_.Prepare(Command(LayerCommand::AddImage, image), 2);
  EXPECT_EQ(journal_.made.back(), "I2");  // made while another thread holds CanvasLock
  struct Insert {
    static DWORD WINAPI Run(void* p) {
      auto* insert = static_cast<Insert*>(p);
      insert->id = insert->scene->Apply(insert->command, std::move(insert->prepared));
      return 0;
    }
    Scene* scene;
    ModifyLayerInfo command;
    PreparedCommand prepared;
    std::optional<int32_t> id;
  } insert{&scene_, Command(LayerCommand::AddImage, image), std::move(prepared), std::nullopt};
  UniqueHandle inserting(CreateThread(nullptr, 0, &Insert::Run, &insert, 0, nullptr));
  ASSERT_TRUE(inserting);
  EXPECT_EQ(WaitForSingleObject(inserting.Get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(holder.release.Get());
  ASSERT_EQ(WaitForSingleObject(inserting.Get(), 5000), WAIT_OBJECT_0);
  WaitForSingleObject(thread.Get(), 5000);
  EXPECT_EQ(insert.id, std::optional<int32_t>(2));
  EXPECT_EQ(Names(scene_), (Strs{"I2", "T1", "I0"}));
}

TEST_F(SceneCommands, ClearLayersRemovesEveryLayerUnderItsLock) {
  AddScreen();
  AddImage();
  std::vector<std::string> held;
  journal_.onDestroy = [&](const std::string& name) {
    held.push_back(name + (HeldByThisThread(captureLock_) ? "+capture" : "") +
                   (HeldByThisThread(canvasLock_) ? "+canvas" : ""));
  };
  Send(LayerCommand::ClearLayers, NoArgs());
  EXPECT_TRUE(scene_.Layers().empty());
  EXPECT_EQ(held, (Strs{"I1+canvas", "S0+capture"}));
  EXPECT_EQ(AddText(), 0);
  Send(LayerCommand::ClearLayers, NoArgs());  // an empty scene stays empty
  Send(LayerCommand::ClearLayers, NoArgs());
  EXPECT_TRUE(scene_.Layers().empty());
}

TEST_F(SceneCommands, SetVisibleHidesAndShowsAtTheSamePlace) {
  AddText();                                    // 0
  AddImage();                                   // 1
  AddText();                                    // 2
  EXPECT_EQ(Draw(), (Strs{"T0", "I1", "T2"}));  // bottom to top
  Send(LayerCommand::SetVisible, SetVisibleArgs(1, false));
  EXPECT_EQ(Ids(scene_), (Ints{2, 1, 0}));
  EXPECT_EQ(std::next(scene_.Layers().begin())->Visible, 0);
  EXPECT_EQ(Draw(), (Strs{"T0", "T2"}));
  Send(LayerCommand::SetVisible, SetVisibleArgs(1, true));
  EXPECT_EQ(Draw(), (Strs{"T0", "I1", "T2"}));
  Send(LayerCommand::SetVisible, SetVisibleArgs(9, false));  // no such layer
  EXPECT_EQ(Draw(), (Strs{"T0", "I1", "T2"}));
}

TEST_F(SceneCommands, SelectLayerMatchesKindAndIdAndShowsTheFrames) {
  AddScreen();  // S0
  AddImage();   // I1
  EXPECT_FALSE(scene_.SelectionShown());
  // Id 1 belongs to an image layer: a screen layer with id 1 does not exist.
  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Screen, 1));
  EXPECT_TRUE(scene_.SelectionShown());
  EXPECT_EQ(Draw(), (Strs{"S0", "I1"}));
  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Image, 1));
  EXPECT_EQ(Draw(), (Strs{"S0", "I1*"}));
  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Screen, 0));
  EXPECT_EQ(Draw(), (Strs{"S0*", "I1"}));  // exactly one selected
  Send(LayerCommand::ClearSelection, NoArgs());
  EXPECT_FALSE(scene_.SelectionShown());
  EXPECT_EQ(Draw(), (Strs{"S0", "I1"}));
}

TEST_F(SceneCommands, NewLayersAreNotSelectedButKeepTheSelectionShown) {
  AddImage();
  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Image, 0));
  AddImage();
  EXPECT_TRUE(scene_.SelectionShown());
  EXPECT_EQ(Draw(), (Strs{"I0*", "I1"}));
}

TEST_F(SceneCommands, UpdatesReachTheLayersWithTheRecordsId) {
  AddScreen();  // S0
  AddImage();   // I1
  AddText();    // T2
  ScreenLayerInfo screen{};
  screen.Id = 0;
  screen.Placement = {0.1f, 0.2f, 0.3f, 0.4f};
  scene_.Apply(Command(LayerCommand::UpdateScreen, screen));
  ImageLayerInfo image{};
  image.Id = 1;
  image.Placement = {0.5f, 0.6f, 0.25f, 0.125f};
  scene_.Apply(Command(LayerCommand::UpdateImage, image));
  image.Id = 9;  // no such layer
  scene_.Apply(Command(LayerCommand::UpdateImage, image));
  ASSERT_EQ(journal_.placements.size(), 2u);
  EXPECT_EQ(journal_.placements[0].first, "S0");
  EXPECT_EQ(journal_.placements[0].second.Left, 0.1f);
  EXPECT_EQ(journal_.placements[0].second.Height, 0.4f);
  EXPECT_EQ(journal_.placements[1].first, "I1");
  EXPECT_EQ(journal_.placements[1].second.Top, 0.6f);
  EXPECT_EQ(journal_.placements[1].second.Width, 0.25f);
}

TEST_F(SceneCommands, UpdateTextReachesOnlyATextLayer) {
  AddImage();  // I0
  AddText();   // T1
  TextLayerInfo text = DrawableText();
  std::wcscpy(text.Text, L"hello");
  text.Id = 0;  // an image layer: not a text layer
  scene_.Apply(Command(LayerCommand::UpdateText, text));
  EXPECT_TRUE(journal_.textUpdates.empty());
  text.Id = 1;
  scene_.Apply(Command(LayerCommand::UpdateText, text));
  ASSERT_EQ(journal_.textUpdates.size(), 1u);
  EXPECT_EQ(journal_.textUpdates[0].first, "T1");
  EXPECT_EQ(journal_.textUpdates[0].second, L"hello");
}

TEST_F(SceneCommands, UnknownCodesAreIgnored) {
  AddText();
  ModifyLayerInfo command{};
  for (int32_t code : {14, 99, -1}) {
    command.Command = static_cast<LayerCommand>(code);
    EXPECT_FALSE(scene_.Apply(command));
  }
  EXPECT_EQ(Ids(scene_), (Ints{0}));
  EXPECT_TRUE(journal_.destroyed.empty());
}

TEST_F(SceneCommands, TheWalkGoesBottomToTopAndSkipsHiddenLayers) {
  AddScreen();
  AddCamera();
  AddText();
  AddImage();
  Send(LayerCommand::SetVisible, SetVisibleArgs(2, false));
  EXPECT_EQ(Draw(), (Strs{"S0", "C", "I3"}));
  Send(LayerCommand::MoveLayer, MoveLayerArgs(0, 3, true));
  EXPECT_EQ(Draw(), (Strs{"I3", "S0", "C"}));
}

TEST_F(SceneCommands, SnapshotRowsFrontFirst) {
  AddScreen();
  AddImage();
  Send(LayerCommand::SetVisible, SetVisibleArgs(0, false));
  Send(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Image, 1));
  vcam::SceneRow rows[1];
  EXPECT_EQ(scene_.Snapshot(rows, 1), 2u);  // counts what does not fit
  EXPECT_EQ(rows[0].Id, 1);
  EXPECT_EQ(rows[0].Kind, 1);
  EXPECT_EQ(rows[0].Visible, 1);
  EXPECT_EQ(rows[0].Selected, 1);
  vcam::SceneRow all[4];
  ASSERT_EQ(scene_.Snapshot(all, 4), 2u);
  EXPECT_EQ(all[1].Id, 0);
  EXPECT_EQ(all[1].Kind, 0);
  EXPECT_EQ(all[1].Visible, 0);
  EXPECT_EQ(all[1].Selected, 0);
}

}  // namespace

namespace {

// Hostile records refused at the door: no layer is made, no id is given, and the scene
// takes the next good command as if nothing had come.
TEST_F(SceneCommands, AddsOfRecordsThatFailTheirChecksAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ScreenLayerInfo screen = DrawableScreen();
  screen.Source = {0.f, 0.f, 18.f, 0.01f};
  screen.Scaled = 1;
  EXPECT_FALSE(scene_.Apply(Command(LayerCommand::AddScreen, screen)));
  screen = DrawableScreen();
  screen.Placement.Left = nan;
  EXPECT_FALSE(scene_.Apply(Command(LayerCommand::AddScreen, screen)));
  ImageLayerInfo image = DrawableImage();
  std::wmemset(image.Path, L'p', kMaxPathChars);
  EXPECT_FALSE(scene_.Apply(Command(LayerCommand::AddImage, image)));
  TextLayerInfo text = DrawableText();
  text.FontSize = 0;
  EXPECT_FALSE(scene_.Apply(Command(LayerCommand::AddText, text)));
  EXPECT_TRUE(scene_.Layers().empty());
  EXPECT_TRUE(journal_.made.empty());
  EXPECT_EQ(AddText(), 0);
  EXPECT_EQ(Ids(scene_), (Ints{0}));
}

TEST_F(SceneCommands, UpdatesThatFailTheirChecksLeaveTheLayerAsItWas) {
  AddScreen();  // S0
  AddImage();   // I1
  AddText();    // T2
  ScreenLayerInfo screen = DrawableScreen();
  screen.Id = 0;
  screen.Placement.Width = std::numeric_limits<float>::infinity();
  scene_.Apply(Command(LayerCommand::UpdateScreen, screen));
  ImageLayerInfo image = DrawableImage();
  image.Id = 1;
  image.Placement.Height = -0.5f;
  scene_.Apply(Command(LayerCommand::UpdateImage, image));
  TextLayerInfo text = DrawableText();
  text.Id = 2;
  std::wmemset(text.FaceName, L'F', 40);
  scene_.Apply(Command(LayerCommand::UpdateText, text));
  EXPECT_TRUE(journal_.placements.empty());
  EXPECT_TRUE(journal_.textUpdates.empty());
  // The same updates with good records reach the layers.
  screen.Placement = {0.1f, 0.1f, 0.2f, 0.2f};
  scene_.Apply(Command(LayerCommand::UpdateScreen, screen));
  EXPECT_EQ(journal_.placements.size(), 1u);
}

TEST_F(SceneCommands, TheSceneHoldsAtMostTheLargestNumberOfLayers) {
  for (size_t i = 0; i < kMaxSceneLayers; ++i) {
    ASSERT_EQ(AddText(), static_cast<int32_t>(i));
  }
  EXPECT_FALSE(AddText());
  EXPECT_FALSE(AddImage());
  EXPECT_FALSE(AddScreen());
  EXPECT_FALSE(AddCamera());
  EXPECT_EQ(scene_.Layers().size(), kMaxSceneLayers);
  EXPECT_EQ(journal_.made.size(), kMaxSceneLayers);
  // Room again after a remove.
  Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Text, 5));
  EXPECT_EQ(AddImage(), static_cast<int32_t>(kMaxSceneLayers));
}

}  // namespace
