// Hostile records against a camera streaming in another process: vcam_host runs the virtual
// camera while this test plays a sender through the real command block, or leaves a profile
// as "Current Profile" for the camera's start-up. After each record the host must still
// answer, its scene must hold what it should, and a new frame must reach the preview block.
// Also a receiver slot in the command block that names a live process but never answers.

#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "command_channel.h"
#include "hosted_camera.h"
#include "hosted_scene_test.h"
#include "profile_io.h"

using namespace composertest;
using vexlo::SendStatus;

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;
constexpr auto kLargestScene = static_cast<int32_t>(kMaxSceneLayers);
static_assert(kLargestScene <= vcamhost::kMaxDumpedLayers, "a full scene fits one dump");

class HostileRecords : public HostedSceneTest {
 protected:
  void SetUp() override { ASSERT_TRUE(preview_.IsOpen()); }

  // A frame composed after this call reaches the preview block (the composer writes the
  // header with every frame, so a cleared header comes back only with a new frame).
  bool NextFrameArrives() {
    preview_.Clear();
    return preview_.WaitForPicture(kWidth, kHeight);
  }

  Preview preview_;
};

// Scaled screen regions that reach past the screen, as far as the checks let them: the
// capture must stay within the screen.
ScreenLayerInfo ScaledScreen(LayerRect source) {
  ScreenLayerInfo record{};
  record.Source = source;
  record.Placement = {0.0f, 0.0f, 0.5f, 0.5f};
  record.Scaled = 1;
  return record;
}

TextLayerInfo GoodText() {
  TextLayerInfo record{};
  std::wcscpy(record.Text, L"Vexlo");
  record.Length = 5;
  std::wcscpy(record.FaceName, L"Arial");
  record.FontSize = 20;
  record.Placement = {0.1f, 0.8f, 0.5f, 0.1f};
  return record;
}

TEST_F(HostileRecords, ScreenRegionsReachingPastTheScreenLeaveTheCameraStreaming) {
  StartEmpty();
  ASSERT_TRUE(NextFrameArrives());
  const LayerRect sources[] = {
      {-3.0f, -3.0f, 4.0f, 4.0f},
      {0.0f, 0.0f, 4.0f, 0.01f},
      {0.0f, 0.0f, 0.01f, 4.0f},
      {3.5f, 3.5f, 0.5f, 0.5f},  // wholly off the screen
  };
  int32_t expectedLayers = 0;
  for (const LayerRect& source : sources) {
    SCOPED_TRACE(testing::Message() << "source " << source.Left << ", " << source.Top << ", "
                                    << source.Width << " x " << source.Height);
    ScreenLayerInfo record = ScaledScreen(source);
    int32_t id = -1;
    ASSERT_EQ(sender_.SendAdd(LayerCommand::AddScreen, record, &id), SendStatus::Sent);
    EXPECT_EQ(id, expectedLayers);
    ++expectedLayers;
    // Two frames: the first may have been composed before the layer was drawn.
    ASSERT_TRUE(NextFrameArrives());
    ASSERT_TRUE(NextFrameArrives());
    EXPECT_EQ(host_->Dump().Result, expectedLayers);
  }
}

// One hostile add: its name and how it is sent.
struct HostileAdd {
  const char* name;
  std::function<SendStatus(vexlo::CommandSender&, int32_t*)> send;
};

template <class Record>
HostileAdd Hostile(const char* name, LayerCommand code, Record record) {
  return {name, [code, record](vexlo::CommandSender& sender, int32_t* id) mutable {
            return sender.SendAdd(code, record, id);
          }};
}

std::vector<HostileAdd> HostileAdds() {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<HostileAdd> adds;
  adds.push_back(Hostile("screen 18 screens wide", LayerCommand::AddScreen,
                         ScaledScreen({0.0f, 0.0f, 18.0f, 0.01f})));
  adds.push_back(Hostile("screen 31 screens tall", LayerCommand::AddScreen,
                         ScaledScreen({0.0f, 0.0f, 0.01f, 31.0f})));
  ScreenLayerInfo screen = ScaledScreen({0.0f, 0.0f, 0.5f, 0.5f});
  screen.Placement = {0.0f, 0.0f, inf, 0.5f};
  adds.push_back(Hostile("screen placed infinitely wide", LayerCommand::AddScreen, screen));
  screen.Placement = {nan, 0.0f, 0.5f, 0.5f};
  adds.push_back(Hostile("screen placed at NaN", LayerCommand::AddScreen, screen));
  ImageLayerInfo image{};
  image.Placement = {0.0f, 0.0f, 1.52f, 5.0f};
  std::wcscpy(image.Path, L"C:\\no_such_picture.bmp");
  adds.push_back(Hostile("image five pictures tall", LayerCommand::AddImage, image));
  image.Placement = {0.0f, 0.0f, -0.5f, 0.5f};
  adds.push_back(Hostile("image of negative width", LayerCommand::AddImage, image));
  image.Placement = {0.0f, 0.0f, 0.5f, 0.5f};
  std::wmemset(image.Path, L'p', kMaxPathChars);
  adds.push_back(Hostile("image path without its zero", LayerCommand::AddImage, image));
  TextLayerInfo text = GoodText();
  text.FontSize = -20;
  adds.push_back(Hostile("text of negative size", LayerCommand::AddText, text));
  text.FontSize = std::numeric_limits<int32_t>::max();
  adds.push_back(Hostile("text of huge size", LayerCommand::AddText, text));
  text = GoodText();
  std::wmemset(text.FaceName, L'F', 40);
  adds.push_back(Hostile("face name without its zero", LayerCommand::AddText, text));
  text = GoodText();
  text.Placement = {1e30f, 0.0f, 1e30f, 1e30f};
  adds.push_back(Hostile("text placed huge", LayerCommand::AddText, text));
  return adds;
}

TEST_F(HostileRecords, HostileAddsAreRefusedAndTheCameraStreamsOn) {
  StartEmpty();
  ASSERT_TRUE(NextFrameArrives());
  for (const HostileAdd& add : HostileAdds()) {
    SCOPED_TRACE(add.name);
    int32_t id = -1;
    // Refused: the camera handled the command, added no layer and said so.
    EXPECT_EQ(add.send(sender_, &id), SendStatus::Refused);
    ASSERT_TRUE(NextFrameArrives());
    EXPECT_EQ(host_->Dump().Result, 0);
  }
  // The command worker goes on: a good add is answered with the first id.
  TextLayerInfo good = GoodText();
  int32_t id = -1;
  EXPECT_EQ(sender_.SendAdd(LayerCommand::AddText, good, &id), SendStatus::Sent);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(host_->Dump().Result, 1);
  ASSERT_TRUE(NextFrameArrives());
}

TEST_F(HostileRecords, AddsBeyondTheLargestSceneAreRefused) {
  StartEmpty();
  for (int32_t i = 0; i < kLargestScene; ++i) {
    TextLayerInfo text = GoodText();
    int32_t id = -1;
    ASSERT_EQ(sender_.SendAdd(LayerCommand::AddText, text, &id), SendStatus::Sent) << i;
    ASSERT_EQ(id, i);
  }
  TextLayerInfo text = GoodText();
  int32_t id = -1;
  EXPECT_EQ(sender_.SendAdd(LayerCommand::AddText, text, &id), SendStatus::Refused);
  EXPECT_EQ(host_->Dump().Result, kLargestScene);
  ASSERT_TRUE(NextFrameArrives());
}

TEST_F(HostileRecords, AProfileOfOneFarReachingScreenLeavesTheStartUpStreaming) {
  // The profile that ended the camera's process at every start: one scaled screen layer
  // 18 screens wide. Its layer is refused; the camera starts and streams an empty scene.
  vexlo::LayerRecord layer;
  layer.Id = 0;
  layer.Kind = static_cast<int32_t>(LayerKind::Screen);
  layer.Visible = 1;
  layer.Screen = ScaledScreen({0.0f, 0.0f, 18.0f, 0.01f});
  const std::wstring path = folder_.File(L"far_screen.pro");
  ASSERT_TRUE(vexlo::WriteProfileFile(path, {layer}, L"Camera", CameraLayerInfo{}));
  StartHost(path);
  ASSERT_TRUE(NextFrameArrives());
  ASSERT_TRUE(NextFrameArrives());
  EXPECT_EQ(host_->Dump().Result, 0);
}

TEST_F(HostileRecords, AProfileOfMoreLayersThanTheLargestSceneLoadsTheFirstOnes) {
  vexlo::SceneList layers;
  for (int32_t id = 99; id >= 0; --id) {
    vexlo::LayerRecord layer;
    layer.Id = id;
    layer.Kind = static_cast<int32_t>(LayerKind::Text);
    layer.Visible = 1;
    layer.Text = GoodText();
    layers.push_back(layer);
  }
  const std::wstring path = folder_.File(L"hundred.pro");
  ASSERT_TRUE(vexlo::WriteProfileFile(path, layers, L"Camera", CameraLayerInfo{}));
  StartHost(path);
  ASSERT_TRUE(NextFrameArrives());
  const vcamhost::SceneDump dump = host_->Dump();
  ASSERT_EQ(dump.Result, kLargestScene);
  EXPECT_EQ(dump.Rows[0].Id, kLargestScene - 1);  // the file's first 64, 0 to 63
  EXPECT_EQ(dump.Rows[kLargestScene - 1].Id, 0);
}

// The command block as any process that can open it sees it, with its lock.
class RawCommandBlock : public vexlo::CommandChannel {
 public:
  // Puts a slot naming THIS process, which is alive and never acknowledges, behind the
  // command in the block. Returns its index, or -1 when no slot was free.
  int AddSilentSlot() {
    std::lock_guard<vexlo::NamedMutex> lock(blockLock_);
    vexlo::CommandChannelState& channel = Block()->Channel;
    for (int i = 0; i < vexlo::kMaxCommandReceivers; ++i) {
      vexlo::CommandReceiverSlot& slot = channel.Receivers[i];
      if (slot.ProcessId != 0) continue;
      slot.ProcessId = GetCurrentProcessId();
      slot.Generation = ++channel.NextGeneration;
      slot.Acknowledged = channel.Sequence - 1;
      slot.TakenUp = channel.Sequence - 1;
      return i;
    }
    return -1;
  }
  uint32_t SlotProcess(int slot) {
    std::lock_guard<vexlo::NamedMutex> lock(blockLock_);
    return Block()->Channel.Receivers[slot].ProcessId;
  }
  // A stray write over the generation of every slot of PROCESS. Returns how many it hit.
  int DamageGenerations(DWORD process) {
    int hit = 0;
    for (vexlo::CommandReceiverSlot& slot : Block()->Channel.Receivers) {
      if (slot.ProcessId != process) continue;
      slot.Generation ^= 0x5A5A5A5Au;
      ++hit;
    }
    return hit;
  }
  // Slots that name PROCESS.
  int SlotsOf(DWORD process) {
    std::lock_guard<vexlo::NamedMutex> lock(blockLock_);
    int count = 0;
    for (const vexlo::CommandReceiverSlot& slot : Block()->Channel.Receivers)
      count += slot.ProcessId == process ? 1 : 0;
    return count;
  }
};

TEST_F(HostileRecords, ASilentSlotOfALiveProcessIsDroppedAfterOneBound) {
  StartEmpty();
  // One command through first, so that the block holds a command the slot can lag behind.
  TextLayerInfo text = GoodText();
  int32_t id = -1;
  ASSERT_EQ(sender_.SendAdd(LayerCommand::AddText, text, &id), SendStatus::Sent);
  ASSERT_EQ(id, 0);

  RawCommandBlock block;
  ASSERT_TRUE(block.IsOpen());
  const int silent = block.AddSilentSlot();
  ASSERT_GE(silent, 0);
  ASSERT_EQ(block.SlotProcess(silent), GetCurrentProcessId());

  // The next send waits its bound for the silent slot, drops it, and goes through to the
  // camera; the one after does not wait at all.
  vexlo::CommandSender studio(1000);
  text = GoodText();
  EXPECT_EQ(studio.SendAdd(LayerCommand::AddText, text, &id), SendStatus::Sent);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(block.SlotProcess(silent), 0u);
  text = GoodText();
  EXPECT_EQ(studio.SendAdd(LayerCommand::AddText, text, &id), SendStatus::Sent);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(host_->Dump().Result, 3);
  ASSERT_TRUE(NextFrameArrives());
}

// A stray write that lands on a receiver's slot while the receiver handles a command: the
// receiver cannot acknowledge into a slot that is no longer its own, and the slot, still
// naming a live process that took the command up, must not hold every later sender up.
TEST_F(HostileRecords, ASlotDamagedWhileItsCommandIsHandledHoldsNoSenderUp) {
  RawCommandBlock block;
  ASSERT_TRUE(block.IsOpen());
  vexlo::CommandReceiver receiver;
  ASSERT_TRUE(receiver.IsRegistered());
  const DWORD self = GetCurrentProcessId();
  ASSERT_EQ(block.SlotsOf(self), 1);
  int damaged = 0;
  const vexlo::CommandReceiver::Handler damaging =
      [&](const ModifyLayerInfo&) -> std::optional<int32_t> {
    damaged = block.DamageGenerations(self);
    return std::nullopt;
  };
  const vexlo::CommandReceiver::Handler plain =
      [](const ModifyLayerInfo&) -> std::optional<int32_t> { return std::nullopt; };

  vexlo::CommandSender studio(1000);
  ASSERT_EQ(studio.Send(LayerCommand::ClearSelection, LayerCommandArgs{}), SendStatus::Sent);
  ASSERT_TRUE(receiver.HandlePending(damaging));
  ASSERT_EQ(damaged, 1);
  // The damaged slot is gone, so the next sender is not held up; the receiver registers
  // anew at its next handling and takes up the command after that.
  EXPECT_EQ(block.SlotsOf(self), 0);
  EXPECT_EQ(studio.Send(LayerCommand::ClearSelection, LayerCommandArgs{}), SendStatus::Sent);
  EXPECT_FALSE(receiver.HandlePending(plain));
  EXPECT_TRUE(receiver.IsRegistered());
  EXPECT_EQ(block.SlotsOf(self), 1);
  EXPECT_EQ(studio.Send(LayerCommand::SelectLayer, LayerCommandArgs{1, 2, 0}), SendStatus::Sent);
  EXPECT_TRUE(receiver.HandlePending(plain));
  EXPECT_EQ(studio.Send(LayerCommand::ClearSelection, LayerCommandArgs{}), SendStatus::Sent);
}

}  // namespace
