// A picture that is slow to decode, added to a camera streaming in another process
// (vcam_host) while the studio drags layers: the moves are handled without waiting for the
// picture, the add is answered or refused within the studio's wait, and afterwards the
// camera's scene is exactly the list the studio keeps from the answers it got.
//
// The first case's picture is a PNG of 8000 x 8000 grey pixels (slow_png.h): small on disk,
// 64 million pixels to inflate, convert and scale. The second needs a picture that is still
// being made when the drag has been handled, however fast the decoders are: a picture whose
// bytes never come.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "picture_test.h"
#include "slow_png.h"

using namespace composertest;
using vexlo::SendStatus;
using Ints = std::vector<int32_t>;

namespace {

using slowpicture::HugeGreyPng;
using slowpicture::WriteFileBytes;

struct ImageAdd {
  ImageLayerInfo record{};
  SendStatus status = SendStatus::NotOpen;
  int32_t id = -1;
  ULONGLONG tookMs = 0;
};

DWORD WINAPI SendImageAdd(void* parameter) {
  auto* add = static_cast<ImageAdd*>(parameter);
  const ULONGLONG start = GetTickCount64();
  add->status = vexlo::CommandSender().SendAdd(LayerCommand::AddImage, add->record, &add->id);
  add->tookMs = GetTickCount64() - start;
  return 0;
}

// A picture whose reader waits until the test ends: the path of a named pipe that takes its
// reader and sends it nothing. Closing the pipe ends the reader's wait with a failed read.
class PictureThatNeverArrives {
 public:
  PictureThatNeverArrives()
      : path_(L"\\\\.\\pipe\\vexlo-slow-picture-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount64())),
        pipe_(CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0,
                               nullptr)) {}
  bool Ready() const { return static_cast<bool>(pipe_); }
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
  vexlo::UniqueHandle pipe_;
};

class SlowPicture : public PictureTest {};

TEST_F(SlowPicture, MovesGoOnAndTheCameraKeepsExactlyTheLayersTheStudioWasAnswered) {
  // The studio's list, front first, as it keeps it from the answers.
  Ints studio;
  for (const wchar_t* name : {L"red.bmp", L"blue.bmp"}) {
    const int32_t id = AddImage(name, RGB(255, 0, 0), {0.1f, 0.1f, 0.3f, 0.3f});
    ASSERT_GE(id, 0);
    studio.insert(studio.begin(), id);
  }

  ImageAdd slow;
  const std::wstring path = folder_.File(L"huge.png");
  ASSERT_TRUE(WriteFileBytes(path, HugeGreyPng(8000, 8000)));
  wcscpy(slow.record.Path, path.c_str());
  slow.record.Placement = {0.5f, 0.5f, 0.4f, 0.4f};
  vexlo::UniqueHandle adding(CreateThread(nullptr, 0, SendImageAdd, &slow, 0, nullptr));
  ASSERT_TRUE(adding);

  // A drag: moves with the studio's own time-out, while the picture is being made.
  vexlo::CommandSender mover;
  ULONGLONG longestMoveMs = 0;
  for (int i = 0; i < 60; ++i) {
    const ULONGLONG start = GetTickCount64();
    const SendStatus moved = mover.Send(LayerCommand::MoveLayer, MoveLayerArgs(0, 1, false));
    longestMoveMs = std::max(longestMoveMs, GetTickCount64() - start);
    ASSERT_EQ(moved, SendStatus::Sent) << "move " << i << ": " << vexlo::ToString(moved);
    Sleep(20);
  }
  ASSERT_EQ(WaitForSingleObject(adding.Get(), 60000), WAIT_OBJECT_0);
  std::printf("the picture's add: %s after %llu ms; longest move: %llu ms\n",
              vexlo::ToString(slow.status), static_cast<unsigned long long>(slow.tookMs),
              static_cast<unsigned long long>(longestMoveMs));
  ASSERT_TRUE(slow.status == SendStatus::Sent || slow.status == SendStatus::Refused)
      << vexlo::ToString(slow.status);
  if (slow.status == SendStatus::Sent) studio.insert(studio.begin(), slow.id);

  // Read back once the camera has handled everything sent so far (the next command is
  // taken up only then), and again later: a late picture never enters.
  Send(LayerCommand::ClearSelection, NoArgs());
  Send(LayerCommand::ClearSelection, NoArgs());
  EXPECT_EQ(Ids(host_->Dump()), studio);
  Sleep(3000);
  EXPECT_EQ(Ids(host_->Dump()), studio);
  // The camera keeps streaming.
  Send(LayerCommand::SetVisible, SetVisibleArgs(studio.back(), false));
}

// The layers there are dragged and shown or hidden while the picture is made: the camera
// shows every change while the add is still unanswered, and afterwards its scene is the
// studio's list.
TEST_F(SlowPicture, ChangesToTheOtherLayersAreShownBeforeThePicturesAddIsAnswered) {
  const int32_t red = AddImage(L"red.bmp", RGB(255, 0, 0), {0.05f, 0.05f, 0.2f, 0.2f});
  const int32_t blue = AddImage(L"blue.bmp", RGB(0, 0, 255), {0.7f, 0.05f, 0.2f, 0.2f});
  ASSERT_EQ(red, 0);
  ASSERT_EQ(blue, 1);
  Ints studio = {blue, red};

  ImageAdd slow;
  PictureThatNeverArrives picture;
  ASSERT_TRUE(picture.Ready());
  wcscpy(slow.record.Path, picture.Path().c_str());
  slow.record.Placement = {0.5f, 0.5f, 0.4f, 0.4f};
  const uint32_t before = sender_.Block()->Apart.AddSequence;
  vexlo::UniqueHandle adding(CreateThread(nullptr, 0, SendImageAdd, &slow, 0, nullptr));
  ASSERT_TRUE(adding);
  for (int i = 0; i < 200 && sender_.Block()->Apart.AddSequence == before; ++i) Sleep(5);

  // A short drag of the red layer down the left side, the blue one hidden and shown in
  // between (each step waits for a frame's drawing of the layer, so the drag is kept short
  // enough to end well within the picture's bound); it ends hidden, the red layer at its
  // last place.
  vexlo::CommandSender mover;
  constexpr int kSteps = 4;
  for (int i = 0; i <= kSteps; ++i) {
    ImageLayerInfo moved{};
    moved.Id = red;
    moved.Placement = {0.05f, 0.05f + 0.55f * i / kSteps, 0.2f, 0.2f};
    ASSERT_EQ(mover.Send(LayerCommand::UpdateImage, moved), SendStatus::Sent) << i;
    ASSERT_EQ(mover.Send(LayerCommand::SetVisible, SetVisibleArgs(blue, i % 2 == 1)),
              SendStatus::Sent) << i;
  }
  // The camera has handled the whole drag (commands are handled in order, the last one
  // hides the blue layer) while the add still waits for its picture.
  const auto dragSeen = [](const vcamhost::SceneDump& dump) {
    return VisibleFlags(dump) == Ints{0, 1};
  };
  const Ints visible = VisibleFlags(host_->DumpUntil(dragSeen, 1500));
  const bool stillWaiting = WaitForSingleObject(adding.Get(), 0) == WAIT_TIMEOUT;
  EXPECT_EQ(visible, (Ints{0, 1}));
  EXPECT_TRUE(stillWaiting) << "the add was answered (" << vexlo::ToString(slow.status)
                            << " after " << slow.tookMs << " ms) before the drag was seen";
  EXPECT_TRUE(Shows(288, 756, RGB(255, 0, 0))) << "the red layer's last place";

  ASSERT_EQ(WaitForSingleObject(adding.Get(), 60000), WAIT_OBJECT_0);
  ASSERT_TRUE(slow.status == SendStatus::Sent || slow.status == SendStatus::Refused)
      << vexlo::ToString(slow.status);
  if (slow.status == SendStatus::Sent) studio.insert(studio.begin(), slow.id);
  Send(LayerCommand::ClearSelection, NoArgs());
  Send(LayerCommand::ClearSelection, NoArgs());
  EXPECT_EQ(Ids(host_->Dump()), studio);
}

}  // namespace
