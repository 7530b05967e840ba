// picture_wait_bench.exe: how long commands for other layers wait behind an image add whose
// picture is slow to make (a PNG of 8000 x 8000 pixels, slow_png.h).
//
//   picture_wait_bench [--rounds N]
//
// Starts the virtual camera in a process of its own (vcam_host.exe beside this program),
// adds two small image layers, then in each round sends the slow picture's add from one
// thread while another drags one of the small layers and hides and shows the other (as the
// studio sends them, one command per step), and prints per round: the add's outcome and how
// long its sender waited, the longest wait of one drag command, and how many drag commands
// were sent while the add waited. A wait is the time Send took: until the command before it
// was taken up (or, with a camera that handles commands while a picture is made, let go).

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "command_channel.h"
#include "hosted_camera.h"
#include "slow_png.h"

namespace {

using vexlo::CommandSender;
using vexlo::SendStatus;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ImageLayerInfo ImageRecord(const std::wstring& path, LayerRect placement) {
  ImageLayerInfo record{};
  wcsncpy(record.Path, path.c_str(), std::size(record.Path) - 1);
  record.Placement = placement;
  return record;
}

struct Round {
  SendStatus addStatus = SendStatus::NotOpen;
  double addMs = 0;
  double longestDragMs = 0;
  int dragCommands = 0;
  int sentWhileAdding = 0;
};

// One round: the slow add from a thread, a drag of MOVED and blinks of BLINKED meanwhile.
Round RunRound(const std::wstring& slowPath, int32_t moved, int32_t blinked) {
  Round round;
  CommandSender mover;
  const uint32_t before = mover.Block()->Apart.AddSequence;
  std::atomic<bool> adding{true};
  int32_t newId = -1;
  std::thread add([&] {
    ImageLayerInfo record = ImageRecord(slowPath, {0.5f, 0.5f, 0.4f, 0.4f});
    const double start = NowMs();
    round.addStatus = CommandSender().SendAdd(LayerCommand::AddImage, record, &newId);
    round.addMs = NowMs() - start;
    adding = false;
  });
  // The add goes first (a receiver of an earlier build leaves AddSequence alone: a short
  // pause then).
  for (int i = 0; i < 100 && mover.Block()->Apart.AddSequence == before; ++i) Sleep(2);
  Sleep(mover.Block()->Apart.AddSequence == before ? 100 : 0);
  constexpr int kSteps = 60;
  for (int i = 0; i < kSteps; ++i) {
    ImageLayerInfo step{};
    step.Id = moved;
    step.Placement = {0.05f, 0.05f + 0.5f * i / kSteps, 0.2f, 0.2f};
    for (int k = 0; k < 2; ++k) {
      const double start = NowMs();
      const SendStatus status =
          k == 0 ? mover.Send(LayerCommand::UpdateImage, step)
                 : mover.Send(LayerCommand::SetVisible, SetVisibleArgs(blinked, i % 2 == 1));
      round.longestDragMs = std::max(round.longestDragMs, NowMs() - start);
      if (status == SendStatus::Sent) ++round.dragCommands;
      if (adding) ++round.sentWhileAdding;
    }
    Sleep(5);
  }
  add.join();
  if (round.addStatus == SendStatus::Sent) {
    // Back to the two small layers for the next round.
    mover.Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Image, newId));
  }
  return round;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int rounds = 3;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::wcscmp(argv[i], L"--rounds") == 0) rounds = _wtoi(argv[i + 1]);
  if (rounds < 1) rounds = 1;

  composertest::ScratchFolder folder;
  const std::wstring slow = folder.File(L"huge.png"), red = folder.File(L"red.bmp"),
                     blue = folder.File(L"blue.bmp");
  if (!slowpicture::WriteFileBytes(slow, slowpicture::HugeGreyPng(8000, 8000)) ||
      !composertest::WriteSolidBitmap(red, 16, 16, RGB(255, 0, 0)) ||
      !composertest::WriteSolidBitmap(blue, 16, 16, RGB(0, 0, 255))) {
    std::fwprintf(stderr, L"picture_wait_bench: could not write the pictures\n");
    return 1;
  }

  int result = 0;
  {
    composertest::HostedCamera host(L"--timeout-ms 0");  // as many rounds as asked for
    CommandSender sender;
    int32_t moved = -1, blinked = -1;
    ImageLayerInfo redRecord = ImageRecord(red, {0.05f, 0.05f, 0.2f, 0.2f});
    ImageLayerInfo blueRecord = ImageRecord(blue, {0.7f, 0.05f, 0.2f, 0.2f});
    if (!host.Ready() ||
        sender.SendAdd(LayerCommand::AddImage, redRecord, &moved) != SendStatus::Sent ||
        sender.SendAdd(LayerCommand::AddImage, blueRecord, &blinked) != SendStatus::Sent) {
      std::fwprintf(stderr, L"picture_wait_bench: the camera did not start or add a layer\n");
      result = 1;
    }
    double worst = 0;
    for (int i = 1; result == 0 && i <= rounds; ++i) {
      const Round round = RunRound(slow, moved, blinked);
      std::wprintf(L"round %d: the slow add %hs after %7.1f ms; longest drag command wait "
                   L"%7.1f ms; %d of %d drag commands sent while the add waited\n",
                   i, vexlo::ToString(round.addStatus), round.addMs, round.longestDragMs,
                   round.sentWhileAdding, round.dragCommands);
      worst = std::max(worst, round.longestDragMs);
    }
    if (result == 0)
      std::wprintf(L"longest wait of a drag command behind a slow picture: %.1f ms over %d "
                   L"rounds\n",
                   worst, rounds);
  }
  return result;
}
