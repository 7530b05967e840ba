// Two real processes get the same named objects whichever of them comes first, and the
// capture library's records and game pixels are one for every process that loads it.

#include <gtest/gtest.h>

#include "child_process.h"
#include "contract_objects.h"
#include "peer_markers.h"
#include "zelt.h"

using namespace vexlo;
using vexlo::test::ChildProcess;
using vexlo::test::UniqueName;

TEST(SharedObjects, FirstOpenerCreatesAndSecondFindsContents) {
  {  // this process first
    ContractObjects mine = OpenContractObjects();
    ASSERT_TRUE(mine.AllOpen());
    EXPECT_TRUE(AllCreated(mine));
    WriteMarks(mine, kTestMark);
    SetEvent(mine.vcsMonitorEvent.Get());
    ASSERT_EQ(WaitForSingleObject(mine.fmeLoad.Get(), 0), WAIT_OBJECT_0);

    ChildProcess peer(L"contract_peer.exe", L"objects second");
    ASSERT_TRUE(peer.Started());
    EXPECT_EQ(peer.Wait(30000), 0u) << "first failed check of the second opener";
    EXPECT_TRUE(HasMarks(mine, kPeerMark));
    ReleaseMutex(mine.fmeLoad.Get());
  }
  {  // the other process first (every object above is gone with its last handle)
    const std::wstring ready = UniqueName(L"peer_ready"), finish = UniqueName(L"peer_finish");
    UniqueHandle readyEvent(CreateEventW(nullptr, TRUE, FALSE, ready.c_str()));
    UniqueHandle finishEvent(CreateEventW(nullptr, TRUE, FALSE, finish.c_str()));
    ChildProcess peer(L"contract_peer.exe", L"objects first " + ready + L" " + finish);
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(WaitForSingleObject(readyEvent.Get(), 30000), WAIT_OBJECT_0);

    ContractObjects mine = OpenContractObjects();
    ASSERT_TRUE(mine.AllOpen());
    EXPECT_FALSE(AnyCreated(mine));
    EXPECT_TRUE(HasMarks(mine, kPeerMark));
    EXPECT_EQ(WaitForSingleObject(mine.streamMonitorEvent.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mine.modifyLayerEvent.Get(), 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(mine.fmeLoad.Get(), 0), WAIT_TIMEOUT) << "held by the peer";
    WriteMarks(mine, kTestMark);
    SetEvent(finishEvent.Get());
    EXPECT_EQ(peer.Wait(30000), 0u) << "first failed check of the first opener";
  }
}

TEST(SharedObjects, AMappingSmallerThanNeededIsRefused) {
  const std::wstring name = UniqueName(L"zelt_vcs_test_small");
  SharedMapping small = SharedMapping::CreateOrOpen(name.c_str(), 4096);
  ASSERT_TRUE(small);
  EXPECT_FALSE(SharedMapping::OpenElseCreate(name.c_str(), 8192));
  EXPECT_FALSE(SharedMapping::CreateOrOpen(name.c_str(), 8192));
  SharedMapping same = SharedMapping::OpenElseCreate(name.c_str(), 4096);
  ASSERT_TRUE(same);
  EXPECT_FALSE(same.Created());
}

TEST(CaptureLibrary, EveryProcessSeesOneSharedStateAndOneProcStats) {
  ChildProcess writer(L"contract_peer.exe", L"zelt write 41 17");
  ASSERT_EQ(writer.Wait(30000), 0u);
  EXPECT_EQ(sg_Shared.FilterHeldElsewhere, 41);
  EXPECT_EQ(sg_Shared.OutputWidth, 42);
  EXPECT_EQ(sg_ProcStats.GameFramesArriving, 17);
  EXPECT_EQ(sg_ProcStats.ShowDesktop, 18);

  sg_Shared.FilterHeldByStudio = 7;
  sg_Shared.OutputHeight = 9;
  sg_ProcStats.GameFramesArriving = 3;
  sg_ProcStats.ShowDesktop = 6;
  ChildProcess reader(L"contract_peer.exe", L"zelt expect 7 3");
  EXPECT_EQ(reader.Wait(30000), 0u) << "first field the other process saw differently";

  // The records lie in the library's named mapping, where a 64-bit build finds them too.
  SharedMapping state = SharedMapping::OpenElseCreate(kZeltStateMappingName, sizeof(ZeltState));
  ASSERT_TRUE(state);
  EXPECT_FALSE(state.Created());
  EXPECT_EQ(state.As<ZeltState>()->Shared.FilterHeldByStudio, 7);
  EXPECT_EQ(state.As<ZeltState>()->ProcStats.ShowDesktop, 6);
}

TEST(CaptureLibrary, GamePixelsAreCreatedOnceAndSharedByName) {
  const std::wstring name = UniqueName(L"zelt_vcs_test_pixels");
  CVideoFrame frame;
  uint8_t* pixels = nullptr;
  ASSERT_TRUE(frame.CreateSharedPixel(&pixels, 1920, 1080, name.c_str(), 60, 4, 4));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(frame.Form.Width, 1920);
  EXPECT_EQ(frame.Form.Height, 1080);
  EXPECT_EQ(frame.Form.Pitch, 7680);
  EXPECT_EQ(frame.Form.BytesPerPixel, 4);
  const size_t bytes = static_cast<size_t>(frame.Form.get_SizeBytes());
  for (size_t i = 0; i < bytes; i += 4099) pixels[i] = PixelPattern(11, i);

  ChildProcess peer(L"contract_peer.exe", L"pixels " + name + L" 1920 1080 11");
  ASSERT_EQ(peer.Wait(30000), 0u) << "first failed check in the other process";
  for (size_t i = 0; i < bytes; i += 4099) ASSERT_EQ(pixels[i], PixelPattern(12, i)) << i;

  // A later caller with another size gets the mapping as it was made.
  CVideoFrame other;
  uint8_t* again = nullptr;
  ASSERT_TRUE(other.CreateSharedPixel(&again, 1280, 720, name.c_str(), 60, 4, 4));
  EXPECT_EQ(again, pixels);
  EXPECT_EQ(other.Form.Width, 1920);
  EXPECT_EQ(other.Form.Height, 1080);
}

TEST(CaptureLibrary, CreateSharedPixelRefusesBadArgumentsAndDamagedMappings) {
  const std::wstring name = UniqueName(L"zelt_vcs_test_badpixels");
  CVideoFrame frame;
  uint8_t* pixels = nullptr;
  EXPECT_FALSE(frame.CreateSharedPixel(nullptr, 64, 64, name.c_str(), 60, 4, 4));
  EXPECT_FALSE(frame.CreateSharedPixel(&pixels, 64, 64, nullptr, 60, 4, 4));
  EXPECT_FALSE(frame.CreateSharedPixel(&pixels, 0, 64, name.c_str(), 60, 4, 4));
  EXPECT_FALSE(frame.CreateSharedPixel(&pixels, 100000, 100000, name.c_str(), 60, 4, 4));
  EXPECT_EQ(pixels, nullptr);
  EXPECT_FALSE(frame.Form.IsFrameFormInit());

  // A mapping of that name made by someone else, with no valid header.
  SharedMapping foreign = SharedMapping::CreateOrOpen(name.c_str(), 1 << 16);
  ASSERT_TRUE(foreign);
  EXPECT_FALSE(frame.CreateSharedPixel(&pixels, 64, 64, name.c_str(), 60, 4, 4));
  // A header that claims more pixels than the mapping holds.
  GamePixelHeader* header = foreign.As<GamePixelHeader>();
  *header = GamePixelHeader{};
  header->Magic = kGamePixelMagic;
  header->HeaderBytes = sizeof(GamePixelHeader);
  header->Width = header->Height = 4096;
  header->Pitch = 4096 * 4;
  header->BytesPerPixel = 4;
  header->MaxFramesPerSecond = 60;
  header->RowAlignment = 4;
  EXPECT_FALSE(frame.CreateSharedPixel(&pixels, 64, 64, name.c_str(), 60, 4, 4));
  EXPECT_EQ(pixels, nullptr);
}
