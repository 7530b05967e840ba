// "FME LOAD" between the studio and a filter streaming in another process (vcam_host): a
// hand-over that fails while the studio holds the mutex leaves it free, and a filter whose
// LoadProfile finds the mutex held for good gives up after its bound and keeps delivering
// pictures. The pictures are read from the preview block as the studio's preview reads them.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "command_channel.h"
#include "hosted_camera.h"
#include "picture_test.h"
#include "named_objects.h"
#include "profile_paths.h"
#include "workers.h"

using namespace composertest;
using vexlo::SendStatus;
using vexlo::win::NamedMutex;
using Ints = std::vector<int32_t>;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int32_t kImage = 1;
// The middle of the picture, inside the image layers below (0.25 .. 0.75 of each side).
constexpr POINT kMiddle = {960, 540};

// Whether another thread of this process gets MUTEX at once (a Win32 mutex is recursive, so
// the thread that holds it cannot tell).
DWORD WINAPI TryTakeOnce(void* parameter) {
  auto* mutex = static_cast<NamedMutex*>(parameter);
  if (!mutex->try_lock()) return 0;
  mutex->unlock();
  return 1;
}

bool FreeForAnotherThread(NamedMutex& mutex) {
  vexlo::win::UniqueHandle thread(CreateThread(nullptr, 0, TryTakeOnce, &mutex, 0, nullptr));
  if (!thread || WaitForSingleObject(thread.Get(), 30000) != WAIT_OBJECT_0) return false;
  DWORD taken = 0;
  return GetExitCodeThread(thread.Get(), &taken) && taken == 1;
}

class FmeLoad : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    // The host has made "FME LOAD"; the test plays the studio and opens it as the studio does.
    fmeLoad_ = NamedMutex::Open(vexlo::names::kFmeLoadMutex);
    ASSERT_TRUE(fmeLoad_);
  }

  // A scene of one image layer of COLOUR with id ID, in the middle of the picture.
  vexlo::SceneCopy ImageScene(int32_t id, const wchar_t* name, COLORREF colour) {
    const std::wstring path = folder_.File(name);
    EXPECT_TRUE(WriteSolidBitmap(path, 16, 16, colour));
    vexlo::LayerRecord layer;
    layer.Id = id;
    layer.Kind = kImage;
    layer.Visible = 1;
    wcscpy(layer.Image.Path, path.c_str());
    layer.Image.Placement = {0.25f, 0.25f, 0.5f, 0.5f};
    vexlo::SceneCopy scene;
    scene.layers = {layer};
    scene.cameraName = L"Camera";
    return scene;
  }
  int32_t AddImage(const wchar_t* name, COLORREF colour) {
    return PictureTest::AddImage(name, colour, {0.25f, 0.25f, 0.5f, 0.5f});
  }
  ::testing::AssertionResult Shows(POINT at, COLORREF colour) {
    return PictureTest::Shows(at.x, at.y, colour, 10000);
  }
  // Asks for the scene until the host's scene lock is busy: its worker is handling a command
  // that waits (LoadProfile waiting for "FME LOAD"). False when that was never seen.
  NamedMutex fmeLoad_;
};

TEST_F(FmeLoad, AHandOverThatThrowsLeavesTheMutexFreeAndTheNextOneLoads) {
  ASSERT_EQ(AddImage(L"blue.bmp", kBlue), 0);
  ASSERT_TRUE(Shows(kMiddle, kBlue));

  // The writing fails the way an allocation fails, while "FME LOAD" is held.
  const vexlo::SceneCopy red = ImageScene(6, L"red.bmp", kRed);
  const vexlo::SceneWriter throwing = [](const std::wstring&, const vexlo::SceneCopy&) -> bool {
    throw std::bad_alloc();
  };
  EXPECT_THROW(vexlo::HandOverScene(red, folder_.Path(), fmeLoad_.Ref(), throwing),
               std::bad_alloc);
  EXPECT_TRUE(FreeForAnotherThread(fmeLoad_)) << "FME LOAD stayed held after the throw";
  EXPECT_EQ(Ids(host_->Dump()), (Ints{0})) << "nothing was sent";

  // The next hand-over writes the profile, the filter takes "FME LOAD" and loads it.
  EXPECT_TRUE(vexlo::HandOverScene(red, folder_.Path(), fmeLoad_.Ref()));
  const vcamhost::SceneDump dump =
      host_->DumpUntil([](const vcamhost::SceneDump& d) { return Ids(d) == Ints{6}; }, 15000);
  EXPECT_EQ(Ids(dump), (Ints{6}));
  EXPECT_EQ(Kinds(dump), (Ints{kImage}));
  EXPECT_TRUE(FreeForAnotherThread(fmeLoad_));

  // Frames keep coming: the loaded layer, then the picture without it.
  EXPECT_TRUE(Shows(kMiddle, kRed));
  Send(LayerCommand::SetVisible, SetVisibleArgs(6, false));
  EXPECT_TRUE(Shows(kMiddle, kBlack));
}

TEST_F(FmeLoad, LoadProfileGivesUpOnAHolderThatNeverLetsGoAndFramesKeepComing) {
  ASSERT_EQ(AddImage(L"blue.bmp", kBlue), 0);
  ASSERT_TRUE(Shows(kMiddle, kBlue));
  const std::wstring path = folder_.File(L"never.pro");
  const vexlo::SceneCopy red = ImageScene(6, L"red.bmp", kRed);
  ASSERT_TRUE(vexlo::WriteSceneCopy(path, red));

  // This "studio" takes "FME LOAD" and never lets it go while the filter waits.
  std::unique_lock<NamedMutex> held(fmeLoad_, std::chrono::milliseconds(5000));
  ASSERT_TRUE(held.owns_lock());
  LoadProfileArgs args{};
  ASSERT_TRUE(vexlo::MakeLoadProfileArgs(path, args));
  const ULONGLONG sentAt = GetTickCount64();
  uint32_t sequence = 0;
  const SendStatus sent = sender_.Send(LayerCommand::LoadProfile, args, &sequence);
  ASSERT_EQ(sent, SendStatus::Sent) << vexlo::ToString(sent);
  // While the worker waits, frames keep coming and the scene can be read: the wait holds
  // no lock that a frame needs.
  EXPECT_TRUE(Shows(kMiddle, kBlue));
  EXPECT_EQ(host_->DumpOnce().Result, 1);

  // Commands are handled one at a time: the next one is taken up once the worker gave up
  // waiting, and the scene is the one it had.
  const SendStatus next =
      vexlo::CommandSender(30000).Send(LayerCommand::SetVisible, SetVisibleArgs(0, true));
  ASSERT_EQ(next, SendStatus::Sent) << vexlo::ToString(next);
  std::printf("LoadProfile gave up about %llu ms after it was sent\n",
              static_cast<unsigned long long>(GetTickCount64() - sentAt));
  // ... and the sender learns that it was not carried out.
  EXPECT_EQ(sender_.WaitForOutcome(sequence, 30000), SendStatus::Failed);
  const vcamhost::SceneDump dump = host_->Dump();
  EXPECT_EQ(dump.Result, 1);
  EXPECT_EQ(Ids(dump), (Ints{0}));

  // Still held, and the camera delivers new pictures: the next commands show.
  EXPECT_TRUE(held.owns_lock());
  EXPECT_TRUE(Shows(kMiddle, kBlue));
  Send(LayerCommand::SetVisible, SetVisibleArgs(0, false));
  EXPECT_TRUE(Shows(kMiddle, kBlack));
  EXPECT_EQ(AddImage(L"green.bmp", RGB(0, 255, 0)), 1);
  EXPECT_TRUE(Shows(kMiddle, RGB(0, 255, 0)));

  // Once the mutex is free a LoadProfile goes through again, and its sender hears so.
  held.unlock();
  ASSERT_EQ(vexlo::SendLoadProfile(sender_, path), SendStatus::Sent);
  const vcamhost::SceneDump loaded =
      host_->DumpUntil([](const vcamhost::SceneDump& d) { return Ids(d) == Ints{6}; }, 15000);
  EXPECT_EQ(Ids(loaded), (Ints{6}));
  EXPECT_TRUE(Shows(kMiddle, kRed));
}

}  // namespace
