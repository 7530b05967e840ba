// The preview's outbox on the real command channel, with a receiver in this process that can
// be held busy in the middle of a command: nothing the preview sends while the receiver is
// busy is lost, only newer placements replace older ones, and the order holds.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "command_channel.h"
#include "placement_publisher.h"

using namespace vexlo;
using namespace vexlo::preview;

namespace {

struct Received {
  LayerCommand code;
  int32_t at4;  // the id of an update record, or the kind of SelectLayer
  int32_t at8;
  float left;   // an image update's placement left
};

// A receiver on a thread of its own; while HOLD is set its handler waits for RELEASE.
class BusyReceiver {
 public:
  BusyReceiver() : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~BusyReceiver() {
    stop_ = true;
    SetEvent(release_.Get());
    thread_.join();
  }
  void Hold() {
    ResetEvent(release_.Get());
    hold_ = true;
  }
  void Release() {
    hold_ = false;
    SetEvent(release_.Get());
  }
  bool Registered() const { return registered_; }
  std::vector<Received> Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }

 private:
  void Run() {
    CommandReceiver receiver;
    registered_ = receiver.IsRegistered();
    while (!stop_) {
      receiver.WaitAndHandle(20, [this](const ModifyLayerInfo& command) -> std::optional<int32_t> {
        Received r{command.Command, 0, 0, 0.0f};
        std::memcpy(&r.at4, command.Record, 4);
        std::memcpy(&r.at8, command.Record + 4, 4);
        if (command.Command == LayerCommand::UpdateImage) {
          ImageLayerInfo image;
          std::memcpy(&image, command.Record, sizeof image);
          r.left = image.Placement.Left;
        }
        {
          std::lock_guard<std::mutex> lock(mutex_);
          log_.push_back(r);
        }
        if (hold_) WaitForSingleObject(release_.Get(), 30000);
        return std::nullopt;
      });
    }
  }

  UniqueHandle release_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hold_{false};
  std::atomic<bool> registered_{false};
  std::mutex mutex_;
  std::vector<Received> log_;
  std::thread thread_;
};

OutgoingCommand ImageUpdate(int32_t id, float left) {
  ImageLayerInfo image{};
  image.Id = id;
  image.Placement = {left, 0.0f, 0.25f, 0.25f};
  OutgoingCommand command = OutgoingCommand::Make(LayerCommand::UpdateImage, image);
  command.IsPlacement = true;
  command.PlacementOf = id;
  return command;
}

OutgoingCommand Select(int32_t id) {
  return OutgoingCommand::Make(LayerCommand::SelectLayer, SelectLayerArgs(LayerKind::Image, id));
}

// Waits (bounded) until the receiver has logged COUNT commands.
bool WaitForLog(BusyReceiver& receiver, size_t count) {
  const ULONGLONG end = GetTickCount64() + 10000;
  while (receiver.Log().size() < count && GetTickCount64() < end) Sleep(5);
  return receiver.Log().size() >= count;
}

}  // namespace

TEST(PreviewOutbox, ABusyReceiverLosesNothingButOlderPlacementsOfTheSameLayer) {
  BusyReceiver receiver;
  CommandSender sender(kPreviewSendTimeoutMs);
  ASSERT_TRUE(sender.IsOpen());
  PreviewCommandOutbox outbox(sender);
  for (int i = 0; i < 200 && !receiver.Registered(); ++i) Sleep(5);
  ASSERT_TRUE(receiver.Registered());

  EXPECT_EQ(outbox.Post(Select(1)), SendStatus::Sent);
  ASSERT_TRUE(WaitForLog(receiver, 1));

  receiver.Hold();
  EXPECT_EQ(outbox.Post(ImageUpdate(1, 0.1f)), SendStatus::Sent);
  ASSERT_TRUE(WaitForLog(receiver, 2));  // taken up; the receiver is busy with it now
  EXPECT_EQ(outbox.Post(ImageUpdate(1, 0.2f)), SendStatus::Busy);
  EXPECT_EQ(outbox.KeptCount(), 1u);
  EXPECT_EQ(outbox.Post(ImageUpdate(1, 0.3f)), SendStatus::Busy);
  EXPECT_EQ(outbox.KeptCount(), 1u) << "the newer placement replaces the kept one";
  EXPECT_EQ(outbox.Post(Select(2)), SendStatus::Busy);
  EXPECT_EQ(outbox.Post(ImageUpdate(2, 0.4f)), SendStatus::Busy);
  EXPECT_EQ(outbox.KeptCount(), 3u);
  receiver.Release();

  const ULONGLONG end = GetTickCount64() + 10000;
  while (outbox.KeptCount() > 0 && GetTickCount64() < end) {
    outbox.Flush();
    Sleep(20);
  }
  ASSERT_EQ(outbox.KeptCount(), 0u);
  ASSERT_TRUE(WaitForLog(receiver, 5));
  const std::vector<Received> log = receiver.Log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].code, LayerCommand::SelectLayer);
  EXPECT_EQ(log[0].at8, 1);
  EXPECT_EQ(log[1].code, LayerCommand::UpdateImage);
  EXPECT_EQ(log[1].left, 0.1f);
  EXPECT_EQ(log[2].code, LayerCommand::UpdateImage);
  EXPECT_EQ(log[2].left, 0.3f) << "the last placement is the one that arrives";
  EXPECT_EQ(log[3].code, LayerCommand::SelectLayer);
  EXPECT_EQ(log[3].at8, 2);
  EXPECT_EQ(log[4].code, LayerCommand::UpdateImage);
  EXPECT_EQ(log[4].at4, 2);
  EXPECT_EQ(log[4].left, 0.4f);
  EXPECT_EQ(outbox.SentCount(), 5u);
}

TEST(PreviewOutbox, KeptPlacementsAreDroppedWhenTheLayersChange) {
  BusyReceiver receiver;
  CommandSender sender(kPreviewSendTimeoutMs);
  PreviewCommandOutbox outbox(sender);
  for (int i = 0; i < 200 && !receiver.Registered(); ++i) Sleep(5);
  ASSERT_TRUE(receiver.Registered());

  receiver.Hold();
  EXPECT_EQ(outbox.Post(ImageUpdate(3, 0.1f)), SendStatus::Sent);
  ASSERT_TRUE(WaitForLog(receiver, 1));
  EXPECT_EQ(outbox.Post(ImageUpdate(3, 0.2f)), SendStatus::Busy);
  EXPECT_EQ(outbox.Post(Select(3)), SendStatus::Busy);
  EXPECT_EQ(outbox.Post(ImageUpdate(4, 0.5f)), SendStatus::Busy);
  ASSERT_EQ(outbox.KeptCount(), 3u);
  outbox.DiscardPlacements();
  ASSERT_EQ(outbox.KeptCount(), 1u);
  EXPECT_EQ(outbox.Kept().front().Code, LayerCommand::SelectLayer);
  receiver.Release();

  const ULONGLONG end = GetTickCount64() + 10000;
  while (outbox.KeptCount() > 0 && GetTickCount64() < end) {
    outbox.Flush();
    Sleep(20);
  }
  ASSERT_TRUE(WaitForLog(receiver, 2));
  Sleep(100);
  const std::vector<Received> log = receiver.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].code, LayerCommand::SelectLayer);
}

TEST(PreviewOutbox, KeepsAtMostItsBound) {
  BusyReceiver receiver;
  CommandSender sender(kPreviewSendTimeoutMs);
  PreviewCommandOutbox outbox(sender);
  for (int i = 0; i < 200 && !receiver.Registered(); ++i) Sleep(5);
  ASSERT_TRUE(receiver.Registered());
  receiver.Hold();
  EXPECT_EQ(outbox.Post(Select(0)), SendStatus::Sent);
  ASSERT_TRUE(WaitForLog(receiver, 1));
  for (int i = 0; i < 50; ++i) outbox.Post(Select(i));
  EXPECT_EQ(outbox.KeptCount(), kMaxKeptCommands);
  EXPECT_EQ(outbox.Kept().back().Record[4], 49);
  EXPECT_EQ(outbox.DroppedCount(), 50u - kMaxKeptCommands);
  receiver.Release();
}
