// The table of processes that hold the virtual camera, and the studio's mend of the
// FilterHeldElsewhere flag when a holder dies without unloading the filter.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>

#include "camera_holders.h"
#include "child_process.h"
#include "held_elsewhere.h"
#include "named_objects.h"
#include "zelt.h"

using namespace vexlo;
using vexlo::test::ChildProcess;
using vexlo::test::UniqueName;

namespace {

TEST(CameraHolderRules, EntriesComeAndGoByProcessAndCreationTime) {
  CameraHolderTable table{};
  EXPECT_TRUE(AddHolder(table, 10, 100));
  EXPECT_TRUE(AddHolder(table, 10, 100));  // the same process again: one entry
  EXPECT_TRUE(AddHolder(table, 10, 200));  // the id reused by a later process
  EXPECT_EQ(HolderCount(table), 2u);
  EXPECT_FALSE(RemoveHolder(table, 10, 300));
  EXPECT_TRUE(RemoveHolder(table, 10, 100));
  EXPECT_EQ(HolderCount(table), 1u);
}

TEST(CameraHolderRules, AFullTableRefusesAnotherHolder) {
  CameraHolderTable table{};
  for (uint32_t pid = 1; pid <= kMaxCameraHolders; ++pid) ASSERT_TRUE(AddHolder(table, pid, pid));
  EXPECT_FALSE(AddHolder(table, 999, 1));
}

TEST(CameraHolderRules, TheFlagIsClearedOnlyWhenEveryEnteredHolderHasGone) {
  EXPECT_TRUE(ShouldClearHeldElsewhere(1, 2, 0));
  EXPECT_FALSE(ShouldClearHeldElsewhere(1, 2, 1));
  EXPECT_FALSE(ShouldClearHeldElsewhere(1, 0, 0));  // nobody entered: the flag stands
  EXPECT_FALSE(ShouldClearHeldElsewhere(0, 1, 0));
}

class HolderPeer {
 public:
  HolderPeer()
      : readyName_(UniqueName(L"holder_ready")),
        ready_(CreateEventW(nullptr, TRUE, FALSE, readyName_.c_str())),
        process_(L"camera_holder_peer.exe", readyName_) {}
  bool Registered() { return WaitForSingleObject(ready_.Get(), 30000) == WAIT_OBJECT_0; }
  ChildProcess& Process() { return process_; }

 private:
  std::wstring readyName_;
  UniqueHandle ready_;
  ChildProcess process_;
};

bool ScanHolds(DWORD pid) {
  CameraHolderScan scan = ScanCameraHolders();
  bool found = false;
  for (const vexlo::win::UniqueHandle& process : scan.alive)
    found |= GetProcessId(process.Get()) == pid;
  return found;
}

TEST(CameraHolders, AKilledHolderIsDroppedAndTheFlagCleared) {
  HolderPeer peer;
  ASSERT_TRUE(peer.Registered());
  const DWORD pid = GetProcessId(peer.Process().Handle());
  EXPECT_TRUE(ScanHolds(pid));

  sg_Shared.FilterHeldElsewhere = 1;
  std::vector<vexlo::win::UniqueHandle> holders;
  EXPECT_TRUE(CameraHeldElsewhere(&holders));
  ASSERT_FALSE(holders.empty());
  holders.clear();

  peer.Process().Kill();
  EXPECT_FALSE(ScanHolds(pid));
  // Entries of the dead holder were dropped by the scan above; the flag now waits for the
  // studio's next look, which clears it because no entered holder is left.
  sg_Shared.FilterHeldElsewhere = 1;
  HolderPeer second;
  ASSERT_TRUE(second.Registered());
  second.Process().Kill();
  EXPECT_FALSE(CameraHeldElsewhere());
  EXPECT_EQ(sg_Shared.FilterHeldElsewhere, 0);
}

TEST(CameraHolders, ALivingHolderKeepsTheFlag) {
  HolderPeer peer;
  ASSERT_TRUE(peer.Registered());
  sg_Shared.FilterHeldElsewhere = 1;
  EXPECT_TRUE(CameraHeldElsewhere());
  peer.Process().Kill();
  EXPECT_FALSE(CameraHeldElsewhere());
}

// Holds the holder table's lock on a thread of its own until Release.
class TableLockHolder {
 public:
  TableLockHolder() { thread_.Reset(CreateThread(nullptr, 0, Hold, this, 0, nullptr)); }
  ~TableLockHolder() { Release(); }
  bool Taken() const { return WaitForSingleObject(taken_.Get(), 30000) == WAIT_OBJECT_0; }
  void Release() {
    SetEvent(release_.Get());
    if (thread_) WaitForSingleObject(thread_.Get(), 30000);
    thread_.Reset();
  }

 private:
  static DWORD WINAPI Hold(void* parameter) {
    auto* self = static_cast<TableLockHolder*>(parameter);
    NamedMutex lock = NamedMutex::Create(names::kCameraHoldersLock);
    if (!lock.try_lock_for(std::chrono::seconds(30))) return 1;
    SetEvent(self->taken_.Get());
    WaitForSingleObject(self->release_.Get(), INFINITE);
    lock.unlock();
    return 0;
  }

  UniqueHandle taken_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueHandle release_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueHandle thread_;
};

// The filter module enters itself under the loader lock, where it must not wait: with the
// table's lock held elsewhere it gives up at once, and enters itself once the lock is free.
TEST(CameraHolders, WithoutWaitingAnEntryIsMadeOnlyWhenTheTableIsFree) {
  UnregisterCameraHolder();
  {
    TableLockHolder holder;
    ASSERT_TRUE(holder.Taken());
    EXPECT_FALSE(RegisterCameraHolder(HolderTableWait::None));
    EXPECT_FALSE(ScanHolds(GetCurrentProcessId()));  // a scan gives up after its bound
  }
  EXPECT_FALSE(ScanHolds(GetCurrentProcessId()));
  EXPECT_TRUE(RegisterCameraHolder(HolderTableWait::None));
  EXPECT_TRUE(ScanHolds(GetCurrentProcessId()));
  UnregisterCameraHolder(HolderTableWait::None);
  EXPECT_FALSE(ScanHolds(GetCurrentProcessId()));
}

}  // namespace
