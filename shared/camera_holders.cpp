#include "camera_holders.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "named_objects.h"

namespace vexlo {

namespace {

uint64_t ToUint64(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool CreationTimeOf(HANDLE process, uint64_t& creationTime) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return false;
  creationTime = ToUint64(created);
  return true;
}

// The table and its lock, opened once per process and kept: the module registers
// at its first use and unregisters in DllMain, where it should do as little as it can.
struct SharedTable {
  SharedMapping mapping =
      SharedMapping::CreateOrOpen(names::kCameraHoldersMapping, sizeof(CameraHolderTable));
  NamedMutex lock = NamedMutex::Create(names::kCameraHoldersLock);

  CameraHolderTable* Table() const { return mapping.As<CameraHolderTable>(); }
  bool IsOpen() const { return mapping.IsValid() && lock; }
};

SharedTable& Shared() {
  static SharedTable table;
  return table;
}

constexpr std::chrono::milliseconds kLockBound{2000};

// The table's lock, taken as WAIT allows; owns_lock() tells whether it was had.
std::unique_lock<NamedMutex> LockTable(SharedTable& shared, HolderTableWait wait) {
  std::unique_lock<NamedMutex> lock(shared.lock, std::defer_lock);
  if (wait == HolderTableWait::None)
    lock.try_lock();
  else
    lock.try_lock_for(kLockBound);
  return lock;
}

// The living process an entry names, opened for waiting; empty when it has gone.
UniqueHandle OpenLivingHolder(const CameraHolderEntry& entry) {
  UniqueHandle process(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.ProcessId));
  if (!process) return {};
  uint64_t creationTime = 0;
  if (WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT ||
      !CreationTimeOf(process.Get(), creationTime) || creationTime != entry.CreationTime)
    return {};
  return process;
}

}  // namespace

bool AddHolder(CameraHolderTable& table, uint32_t pid, uint64_t creationTime) {
  CameraHolderEntry* free = nullptr;
  for (CameraHolderEntry& entry : table.Entries) {
    if (entry.ProcessId == pid && entry.CreationTime == creationTime) return true;
    if (entry.ProcessId == 0 && free == nullptr) free = &entry;
  }
  if (free == nullptr) return false;
  *free = CameraHolderEntry{pid, 0, creationTime};
  return true;
}

bool RemoveHolder(CameraHolderTable& table, uint32_t pid, uint64_t creationTime) {
  for (CameraHolderEntry& entry : table.Entries) {
    if (entry.ProcessId == pid && entry.CreationTime == creationTime) {
      entry = CameraHolderEntry{};
      return true;
    }
  }
  return false;
}

size_t HolderCount(const CameraHolderTable& table) {
  size_t count = 0;
  for (const CameraHolderEntry& entry : table.Entries) count += entry.ProcessId != 0 ? 1 : 0;
  return count;
}

bool ShouldClearHeldElsewhere(int32_t heldElsewhere, size_t entriesBefore, size_t entriesAlive) {
  return heldElsewhere != 0 && entriesBefore > 0 && entriesAlive == 0;
}

bool RegisterCameraHolder(HolderTableWait wait) {
  SharedTable& shared = Shared();
  uint64_t creationTime = 0;
  if (!shared.IsOpen() || !CreationTimeOf(GetCurrentProcess(), creationTime)) return false;
  const std::unique_lock<NamedMutex> lock = LockTable(shared, wait);
  if (!lock.owns_lock()) return false;
  return AddHolder(*shared.Table(), GetCurrentProcessId(), creationTime);
}

void UnregisterCameraHolder(HolderTableWait wait) {
  SharedTable& shared = Shared();
  uint64_t creationTime = 0;
  if (!shared.IsOpen() || !CreationTimeOf(GetCurrentProcess(), creationTime)) return;
  const std::unique_lock<NamedMutex> lock = LockTable(shared, wait);
  if (lock.owns_lock()) RemoveHolder(*shared.Table(), GetCurrentProcessId(), creationTime);
}

CameraHolderScan ScanCameraHolders() {
  CameraHolderScan scan;
  SharedTable& shared = Shared();
  if (!shared.IsOpen()) return scan;
  const std::unique_lock<NamedMutex> lock = LockTable(shared, HolderTableWait::Bounded);
  if (!lock.owns_lock()) return scan;
  for (CameraHolderEntry& entry : shared.Table()->Entries) {
    if (entry.ProcessId == 0) continue;
    ++scan.entriesBefore;
    if (UniqueHandle process = OpenLivingHolder(entry))
      scan.alive.push_back(std::move(process));
    else
      entry = CameraHolderEntry{};
  }
  return scan;
}

}  // namespace vexlo
