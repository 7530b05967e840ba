// The scene command channel between real processes: the test sends as the studio does, the
// peers receive as virtual cameras do.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>
#include <tuple>

#include "child_process.h"
#include "command_channel.h"
#include "peer_markers.h"

using namespace vexlo;
using vexlo::test::ChildProcess;
using vexlo::test::ReadFileBytes;
using vexlo::test::UniqueName;

namespace {

// The line a receiver logs for a command: its code and the hash of the 580-byte record area.
std::string LogLine(LayerCommand code, const void* record, size_t size) {
  uint8_t area[580] = {};
  std::memcpy(area, record, size);
  char line[64];
  std::snprintf(line, sizeof(line), "%d %08x\n", static_cast<int>(code),
                static_cast<unsigned>(Fnv1a(area, sizeof(area))));
  return line;
}

// A receiving peer process, registered and waiting once constructed.
struct Receiver {
  // MODE: "receive" (one command after the other) or "receive-open" (as a camera: adds
  // answered apart are completed later, other commands handled meanwhile).
  Receiver(int count, DWORD answerDelayMs, int idBase, const wchar_t* mode = L"receive")
      : ready(UniqueName(L"receiver_ready")),
        log(vexlo::test::ProgramDirectory() + L"\\" + UniqueName(L"receiver") + L".log"),
        readyEvent(CreateEventW(nullptr, TRUE, FALSE, ready.c_str())),
        process(L"contract_peer.exe", std::wstring(mode) + L" " + ready + L" " + std::to_wstring(count) + L" \"" +
                                          log + L"\" " + std::to_wstring(answerDelayMs) + L" " +
                                          std::to_wstring(idBase)) {
    ready_ = process.Started() && WaitForSingleObject(readyEvent.Get(), 30000) == WAIT_OBJECT_0;
  }
  ~Receiver() { DeleteFileW(log.c_str()); }
  bool Ready() const { return ready_; }
  std::string Log() const { return ReadFileBytes(log); }

  std::wstring ready, log;
  UniqueHandle readyEvent;
  ChildProcess process;
  bool ready_ = false;
};

TextLayerInfo TextRecord(int i) {
  TextLayerInfo text{};
  text.Id = 3;
  text.Marquee = i % 2;
  std::swprintf(text.Text, 128, L"command %d", i);
  text.Length = static_cast<int32_t>(wcslen(text.Text));
  std::wcscpy(text.FaceName, L"Arial");
  text.Color = 0x00112233;
  text.FontSize = 20 + i;
  text.Placement = {0.001f * i, 0.5f, 0.25f, 0.1f};
  return text;
}

// An add sent from a thread of its own, as the studio's add waits while its drag goes on.
struct AddInThread {
  explicit AddInThread(int i, DWORD timeoutMs = kDefaultCommandTimeoutMs)
      : record(TextRecord(i)), sender(timeoutMs), thread([this] {
          status = sender.SendAdd(LayerCommand::AddText, record, &id);
          finishedAt = GetTickCount64();
        }) {}
  ~AddInThread() { Join(); }
  void Join() {
    if (thread.joinable()) thread.join();
  }
  // True once the add is in the block (the sender waits for its answer).
  static bool Written(const CommandSender& sender, uint32_t before) {
    for (int i = 0; i < 200 && sender.Block()->Apart.AddSequence == before; ++i) Sleep(10);
    return sender.Block()->Apart.AddSequence != before;
  }

  TextLayerInfo record;
  CommandSender sender;
  SendStatus status = SendStatus::NotOpen;
  int32_t id = -1;
  ULONGLONG finishedAt = 0;
  std::thread thread;
};

// The line receive-open logs for a command.
std::string OpenLogLine(LayerCommand code, const void* record, size_t size, const char* how,
                        int32_t id = -1) {
  std::string line = LogLine(code, record, size);
  line.pop_back();
  return line + " " + how + " " + std::to_string(id) + "\n";
}

}  // namespace

TEST(CommandChannel, ABurstArrivesCompleteAndInOrderAtEveryReceiver) {
  constexpr int kCommands = 300;
  Receiver first(kCommands, 0, 0), second(kCommands, 0, 0);
  ASSERT_TRUE(first.Ready());
  ASSERT_TRUE(second.Ready());

  CommandSender sender;
  ASSERT_TRUE(sender.IsOpen());
  std::string expected;
  for (int i = 0; i < kCommands; ++i) {
    // A drag: placements, with a visibility change and a move in between.
    if (i % 50 == 49) {
      const LayerCommandArgs args = MoveLayerArgs(1, 2, i % 100 == 99);
      ASSERT_EQ(sender.Send(LayerCommand::MoveLayer, args), SendStatus::Sent);
      expected += LogLine(LayerCommand::MoveLayer, &args, sizeof(args));
    } else {
      const TextLayerInfo text = TextRecord(i);
      ASSERT_EQ(sender.Send(LayerCommand::UpdateText, text), SendStatus::Sent) << i;
      expected += LogLine(LayerCommand::UpdateText, &text, sizeof(text));
    }
  }
  EXPECT_EQ(first.process.Wait(30000), 0u);
  EXPECT_EQ(second.process.Wait(30000), 0u);
  EXPECT_EQ(first.Log(), expected);
  EXPECT_EQ(second.Log(), expected);
}

TEST(CommandChannel, AnAddAnsweredTwiceGivesOneIdAndALateAnswerSatisfiesNoLaterAdd) {
  // The quick receiver answers 0, 1; the slow one 100, 101, each 400 ms later.
  Receiver quick(2, 0, 0), slow(2, 400, 100);
  ASSERT_TRUE(quick.Ready());
  ASSERT_TRUE(slow.Ready());
  CommandSender sender;

  TextLayerInfo text = TextRecord(1);
  int32_t id = -1;
  ASSERT_EQ(sender.SendAdd(LayerCommand::AddText, text, &id), SendStatus::Sent);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(text.Id, 0) << "the record comes back with the id";
  EXPECT_EQ(text.FontSize, TextRecord(1).FontSize);

  CameraLayerInfo camera{};
  camera.Active = 1;
  camera.Placement = {0.5f, 0.5f, 0.25f, 0.25f};
  ASSERT_EQ(sender.SendAdd(LayerCommand::AddCamera, camera, &id), SendStatus::Sent);
  EXPECT_EQ(id, 1) << "the slow receiver's late 100 must not answer the second add";
  EXPECT_EQ(camera.Id, 1);

  EXPECT_EQ(quick.process.Wait(30000), 0u);
  EXPECT_EQ(slow.process.Wait(30000), 0u);
  // Both saw both adds, and the id the slow one wrote later did not replace the first answer.
  EXPECT_EQ(quick.Log(), slow.Log());
  CommandBlock* block = sender.Block();
  int32_t inBlock;
  std::memcpy(&inBlock, reinterpret_cast<uint8_t*>(&block->Command) + kAddCameraReplyOffset, 4);
  EXPECT_EQ(inBlock, 1);
}

TEST(CommandChannel, SendingEndsWithAClearFailureWhenNoReceiverAnswers) {
  CommandSender sender(3000);
  ScreenLayerInfo screen{};
  int32_t id = -1;

  // Nobody runs: the add fails at once, other commands go out unanswered as before.
  EXPECT_EQ(sender.SendAdd(LayerCommand::AddScreen, screen, &id), SendStatus::NoReceiver);
  EXPECT_EQ(sender.Send(LayerCommand::ClearSelection, NoArgs()), SendStatus::Sent);

  {  // A receiver that was killed is dropped.
    Receiver killed(1, 0, 0);
    ASSERT_TRUE(killed.Ready());
    killed.process.Kill();
    EXPECT_EQ(sender.SendAdd(LayerCommand::AddScreen, screen, &id), SendStatus::NoReceiver);
  }
  {  // A receiver that dies while the sender waits for its answer.
    Receiver dying(1, 20000, 0);
    ASSERT_TRUE(dying.Ready());
    std::thread killer([&] {
      Sleep(300);
      dying.process.Kill();
    });
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(sender.SendAdd(LayerCommand::AddScreen, screen, &id), SendStatus::NoAnswer);
    EXPECT_LT(GetTickCount64() - start, 3000u) << "noticed before the time-out";
    killer.join();
  }
  {  // A receiver that is alive but does not answer in time.
    Receiver stuck(2, 2000, 0);
    ASSERT_TRUE(stuck.Ready());
    CommandSender impatient(500);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(impatient.SendAdd(LayerCommand::AddScreen, screen, &id), SendStatus::NoAnswer);
    const ULONGLONG waited = GetTickCount64() - start;
    EXPECT_GE(waited, 450u);
    EXPECT_LT(waited, 1900u);
    // It still has the first command in hand: the next one is not written over it.
    EXPECT_EQ(impatient.Send(LayerCommand::ClearSelection, NoArgs()), SendStatus::Busy);
    // Once it is done the channel flows again.
    CommandSender patient(5000);
    EXPECT_EQ(patient.Send(LayerCommand::ClearSelection, NoArgs()), SendStatus::Sent);
    EXPECT_EQ(stuck.process.Wait(30000), 0u);
  }
}

TEST(CommandChannel, RefusesRecordsOfTheWrongSizeAndUnknownCodes) {
  CommandSender sender;
  const TextLayerInfo text{};
  EXPECT_EQ(sender.Send(LayerCommand::UpdateImage, text), SendStatus::InvalidCommand);
  EXPECT_EQ(sender.Send(static_cast<LayerCommand>(14), NoArgs()), SendStatus::InvalidCommand);
  ScreenLayerInfo screen{};
  EXPECT_EQ(sender.SendAdd(LayerCommand::UpdateScreen, screen, nullptr),
            SendStatus::InvalidCommand);
}

// A camera makes an add's layer while the studio's drag goes on: every update and visibility
// change sent meanwhile is handled before the add is answered, then the add is answered.
TEST(CommandChannel, CommandsForOtherLayersAreHandledWhileAnAddsLayerIsMade) {
  constexpr int kUpdates = 30;
  Receiver camera(kUpdates + 1, 3000, 7, L"receive-open");
  ASSERT_TRUE(camera.Ready());
  CommandSender mover;
  const uint32_t before = mover.Block()->Apart.AddSequence;
  AddInThread add(1);
  ASSERT_TRUE(AddInThread::Written(mover, before));

  std::string expected;
  for (int i = 0; i < kUpdates; ++i) {
    if (i % 3 == 2) {
      const LayerCommandArgs args = SetVisibleArgs(i, i % 2);
      ASSERT_EQ(mover.Send(LayerCommand::SetVisible, args), SendStatus::Sent) << i;
      expected += OpenLogLine(LayerCommand::SetVisible, &args, sizeof(args), "during-add");
    } else {
      const TextLayerInfo text = TextRecord(10 + i);
      ASSERT_EQ(mover.Send(LayerCommand::UpdateText, text), SendStatus::Sent) << i;
      expected += OpenLogLine(LayerCommand::UpdateText, &text, sizeof(text), "during-add");
    }
  }
  add.Join();
  EXPECT_EQ(add.status, SendStatus::Sent) << ToString(add.status);
  EXPECT_EQ(add.id, 7);
  EXPECT_EQ(add.record.Id, 7) << "the record comes back with the id";
  EXPECT_EQ(camera.process.Wait(30000), 0u);
  const TextLayerInfo sent = TextRecord(1);  // the receiver's copy, as sent
  expected += OpenLogLine(LayerCommand::AddText, &sent, sizeof(sent), "open", 7);
  EXPECT_EQ(camera.Log(), expected);
}

// The race between an add's answer and its sender giving up, both ways: answered in time it
// counts; given up first, no receiver carries it out, and its late answer satisfies no later
// add. A second add sent while one is open waits for it and gets the next id.
TEST(CommandChannel, AnAddGivenUpIsNotCarriedOutAndTheNextAddGetsTheNextId) {
  Receiver camera(4, 1500, 0, L"receive-open");
  ASSERT_TRUE(camera.Ready());
  CommandSender watcher;

  {  // Given up after 500 ms, answered at 1500 ms: abandoned, no id used.
    AddInThread impatient(1, 500);
    impatient.Join();
    EXPECT_EQ(impatient.status, SendStatus::NoAnswer) << ToString(impatient.status);
  }
  // Two adds one right after the other: the second waits for the first's layer.
  const uint32_t before = watcher.Block()->Apart.AddSequence;
  AddInThread first(2);
  ASSERT_TRUE(AddInThread::Written(watcher, before));
  AddInThread second(3);
  first.Join();
  second.Join();
  EXPECT_EQ(first.status, SendStatus::Sent) << ToString(first.status);
  EXPECT_EQ(second.status, SendStatus::Sent) << ToString(second.status);
  EXPECT_EQ(first.id, 0) << "the abandoned add's late answer must not answer the next one";
  EXPECT_EQ(second.id, 1);
  EXPECT_GE(second.finishedAt, first.finishedAt);
  // A clear selection goes through once the second add is done.
  const LayerCommandArgs none = NoArgs();
  EXPECT_EQ(watcher.Send(LayerCommand::ClearSelection, none), SendStatus::Sent);
  EXPECT_EQ(camera.process.Wait(30000), 0u);

  std::string expected;
  for (auto [i, how, id] : {std::tuple{1, "abandoned", -1}, {2, "open", 0}, {3, "open", 1}}) {
    const TextLayerInfo text = TextRecord(i);
    expected += OpenLogLine(LayerCommand::AddText, &text, sizeof(text), how, id);
  }
  expected += OpenLogLine(LayerCommand::ClearSelection, &none, sizeof(none), "-");
  EXPECT_EQ(camera.Log(), expected);
}

// Receivers of both kinds answer one add: the first answer counts, the other's later one is
// dropped, and the second add gets the quick one's next id.
TEST(CommandChannel, AnAddAnsweredApartByTwoReceiversGivesOneId) {
  Receiver quick(2, 0, 0, L"receive-open"), slow(2, 400, 100);
  ASSERT_TRUE(quick.Ready());
  ASSERT_TRUE(slow.Ready());
  CommandSender sender;
  for (int32_t expectedId : {0, 1}) {
    TextLayerInfo text = TextRecord(expectedId);
    int32_t id = -1;
    ASSERT_EQ(sender.SendAdd(LayerCommand::AddText, text, &id), SendStatus::Sent);
    EXPECT_EQ(id, expectedId);
  }
  EXPECT_EQ(quick.process.Wait(30000), 0u);
  EXPECT_EQ(slow.process.Wait(30000), 0u);
}
