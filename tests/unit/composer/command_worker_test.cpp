// The command worker over the real command channel in this process: commands reach the
// scene under its lock, Stop ends the thread (joined) after the command it is handling, and
// a stopped worker has left its slot, so that senders no longer wait for it.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "command_channel.h"
#include "command_worker.h"
#include "composer_test_support.h"
#include "filter_scene.h"
#include "layer_preparer.h"
#include "scoped_handle.h"

using namespace composertest;
using vcam::CommandWorker;
using vcam::Scene;
using vcam::SceneServices;
using vexlo::SendStatus;
using vexlo::win::UniqueHandle;
using Ints = std::vector<int32_t>;

namespace {

class CommandWorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    SceneServices services;
    services.makers = StandInMakers(journal_);
    scene_.SetServices(std::move(services));
    ASSERT_TRUE(sceneLock_);
  }
  void TearDown() override {
    worker_.Stop();
    scene_.RemoveAll();
  }

  int32_t AddText(SendStatus expected = SendStatus::Sent) {
    TextLayerInfo record = DrawableText();
    int32_t id = -1;
    const SendStatus status = vexlo::CommandSender().SendAdd(LayerCommand::AddText, record, &id);
    EXPECT_EQ(status, expected) << vexlo::ToString(status);
    return id;
  }

  Journal journal_;
  Scene scene_;
  UniqueHandle sceneLock_{CreateMutexW(nullptr, FALSE, nullptr)};
  vexlo::win::OptionalMutexRef lockRef_{sceneLock_.Get()};
  CommandWorker worker_;
};

TEST_F(CommandWorkerTest, CommandsReachTheSceneUntilStopAndNoneAfter) {
  ASSERT_TRUE(worker_.Start(scene_, vexlo::win::OptionalMutexRef(sceneLock_.Get())));
  EXPECT_TRUE(worker_.Running());
  EXPECT_FALSE(worker_.Start(scene_, vexlo::win::OptionalMutexRef(sceneLock_.Get())));
  EXPECT_EQ(AddText(), 0);
  EXPECT_EQ(AddText(), 1);
  EXPECT_EQ(Ids(scene_), (Ints{1, 0}));

  worker_.Stop();
  EXPECT_FALSE(worker_.Running());
  // Its receiver has left the channel: an add finds nobody to answer it.
  AddText(SendStatus::NoReceiver);
  EXPECT_EQ(Ids(scene_), (Ints{1, 0}));

  // Started again, it takes commands again.
  ASSERT_TRUE(worker_.Start(scene_, vexlo::win::OptionalMutexRef(sceneLock_.Get())));
  EXPECT_EQ(AddText(), 2);
  EXPECT_EQ(Ids(scene_), (Ints{2, 1, 0}));
}

struct Gate {
  UniqueHandle entered{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueHandle proceed{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

struct AddResult {
  SendStatus status = SendStatus::NotOpen;
  int32_t id = -1;
};

DWORD WINAPI SendOneAdd(void* parameter) {
  auto* result = static_cast<AddResult*>(parameter);
  TextLayerInfo record = DrawableText();
  result->status = vexlo::CommandSender(30000).SendAdd(LayerCommand::AddText, record, &result->id);
  return 0;
}

DWORD WINAPI SendOneImageAdd(void* parameter) {
  auto* result = static_cast<AddResult*>(parameter);
  ImageLayerInfo record = DrawableImage();
  result->status = vexlo::CommandSender().SendAdd(LayerCommand::AddImage, record, &result->id);
  return 0;
}

DWORD WINAPI StopWorker(void* parameter) {
  static_cast<CommandWorker*>(parameter)->Stop();
  return 0;
}

TEST_F(CommandWorkerTest, StopFinishesTheCommandBeingHandledThenJoins) {
  // The text maker runs inside the worker's handling, outside the scene lock (a frame can
  // still be composed meanwhile): it says so and waits until the test lets it go on.
  Gate gate;
  SceneServices services;
  services.makers = StandInMakers(journal_);
  auto text = services.makers.text;
  HANDLE sceneLock = sceneLock_.Get();
  services.makers.text = [&gate, text, sceneLock](const TextLayerInfo& record) {
    EXPECT_FALSE(HeldByThisThread(sceneLock));
    SetEvent(gate.entered.Get());
    WaitForSingleObject(gate.proceed.Get(), 30000);
    return text(record);
  };
  scene_.SetServices(std::move(services));
  ASSERT_TRUE(worker_.Start(scene_, vexlo::win::OptionalMutexRef(sceneLock_.Get())));

  AddResult added;
  UniqueHandle sending(CreateThread(nullptr, 0, SendOneAdd, &added, 0, nullptr));
  ASSERT_EQ(WaitForSingleObject(gate.entered.Get(), 30000), WAIT_OBJECT_0);
  // While the layer is being made, the composer's side can have the scene lock.
  ASSERT_EQ(WaitForSingleObject(sceneLock, 5000), WAIT_OBJECT_0);
  ReleaseMutex(sceneLock);
  // Stop while the worker is inside the command; the command still completes.
  UniqueHandle stopping(CreateThread(nullptr, 0, StopWorker, &worker_, 0, nullptr));
  SetEvent(gate.proceed.Get());
  ASSERT_EQ(WaitForSingleObject(stopping.Get(), 30000), WAIT_OBJECT_0) << "Stop did not return";
  ASSERT_EQ(WaitForSingleObject(sending.Get(), 30000), WAIT_OBJECT_0);
  EXPECT_FALSE(worker_.Running());
  EXPECT_EQ(added.status, SendStatus::Sent) << vexlo::ToString(added.status);
  EXPECT_EQ(added.id, 0);
  EXPECT_EQ(Ids(scene_), (Ints{0}));
}

TEST_F(CommandWorkerTest, StopOfAWorkerThatNeverStartedDoesNothing) {
  CommandWorker idle;
  EXPECT_FALSE(idle.Running());
  idle.Stop();
  EXPECT_FALSE(idle.Running());
}

// An add whose sender gave up before the camera could answer, and one answered in time: the
// camera carries out exactly the adds its sender saw answered, so both sides list the same
// layers afterwards. The text maker holds the camera for as long as the case says.
struct RaceCase {
  const char* name;
  DWORD senderTimeoutMs;
  DWORD makerMs;
  SendStatus expected;
  Ints sceneAfter;  // the camera's ids once it is done, front first
};

TEST_F(CommandWorkerTest, AnAddIsCarriedOutExactlyWhenItsSenderSawItAnswered) {
  SceneServices services;
  services.makers = StandInMakers(journal_);
  auto text = services.makers.text;
  DWORD makerMs = 0;
  services.makers.text = [&makerMs, text](const TextLayerInfo& record) {
    Sleep(makerMs);
    return text(record);
  };
  scene_.SetServices(std::move(services));
  ASSERT_TRUE(worker_.Start(scene_, vexlo::win::OptionalMutexRef(sceneLock_.Get())));

  const RaceCase cases[] = {
      {"given up, then handled", 300, 1500, SendStatus::NoAnswer, Ints{}},
      {"answered in time", 5000, 100, SendStatus::Sent, Ints{0}},
  };
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    worker_.Stop();
    scene_.RemoveAll();
    makerMs = c.makerMs;
    ASSERT_TRUE(worker_.Start(scene_, vexlo::win::OptionalMutexRef(sceneLock_.Get())));
    TextLayerInfo record = DrawableText();
    int32_t id = -1;
    EXPECT_EQ(vexlo::CommandSender(c.senderTimeoutMs).SendAdd(LayerCommand::AddText, record, &id),
              c.expected);
    // The next command is taken up once the camera is done with the add.
    makerMs = 0;
    ASSERT_EQ(vexlo::CommandSender(30000).Send(LayerCommand::ClearSelection, NoArgs()),
              SendStatus::Sent);
    ASSERT_EQ(vexlo::CommandSender(30000).Send(LayerCommand::ClearSelection, NoArgs()),
              SendStatus::Sent);
    {
      const std::lock_guard<vexlo::win::OptionalMutexRef> lock(lockRef_);
      EXPECT_EQ(Ids(scene_), c.sceneAfter);
    }
    // The sender's next add gets the id it computes from its own list.
    const int32_t expectedNext = c.sceneAfter.empty() ? 0 : c.sceneAfter.front() + 1;
    EXPECT_EQ(AddText(), expectedNext);
  }
}

TEST_F(CommandWorkerTest, ASlowPictureIsRefusedWhileTheMovesAroundItGoOn) {
  // The camera's pictures come from its preparer within a short bound; this one waits until
  // the test lets it go on.
  vcam::LayerPreparer preparer;
  UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  SceneServices services;
  services.makers = StandInMakers(journal_);
  HANDLE releaseEvent = release.Get();
  services.makers.image = [releaseEvent](const ImageLayerInfo&) -> std::unique_ptr<vcam::LayerContent> {
    WaitForSingleObject(releaseEvent, 30000);
    return nullptr;
  };
  services.preparer = &preparer;
  services.pictureBound = std::chrono::milliseconds(500);
  scene_.SetServices(std::move(services));
  ASSERT_TRUE(worker_.Start(scene_, vexlo::win::OptionalMutexRef(sceneLock_.Get())));
  ASSERT_EQ(AddText(), 0);
  ASSERT_EQ(AddText(), 1);

  // The picture is added from one thread while another moves the layers.
  AddResult image;
  UniqueHandle adding(CreateThread(nullptr, 0, SendOneImageAdd, &image, 0, nullptr));
  vexlo::CommandSender mover;  // the studio's own time-out
  for (int i = 0; i < 40; ++i) {
    const SendStatus moved = mover.Send(LayerCommand::MoveLayer, MoveLayerArgs(0, 1, false));
    ASSERT_EQ(moved, SendStatus::Sent) << "move " << i << ": " << vexlo::ToString(moved);
  }
  ASSERT_EQ(WaitForSingleObject(adding.Get(), 30000), WAIT_OBJECT_0);
  EXPECT_EQ(image.status, SendStatus::Refused) << vexlo::ToString(image.status);
  SetEvent(releaseEvent);

  // Both sides list the two text layers; the picture that came late entered nowhere.
  ASSERT_EQ(vexlo::CommandSender(30000).Send(LayerCommand::ClearSelection, NoArgs()),
            SendStatus::Sent);
  {
    const std::lock_guard<vexlo::win::OptionalMutexRef> lock(lockRef_);
    EXPECT_EQ(Ids(scene_), (Ints{1, 0}));
  }
  EXPECT_EQ(AddText(), 2);
}

}  // namespace
