#pragma once
// Which processes other than the studio hold the virtual camera.
//
// The capture library's FilterHeldElsewhere flag is cleared by the filter module when it is
// unloaded; a holder that crashes or is killed never unloads it, and the flag would stay set
// for good, so the studio would never take the camera back. Every such process therefore
// also enters itself in a small table in the mapping "zelt_vcs_shared_camera_holders" when
// it loads the module and leaves it when it unloads it. The studio watches the processes of
// the table and, once every entered holder has gone, clears the flag itself.
//
// An entry carries the process's creation time besides its id, so a new process that
// happens to get the id of a dead holder is not taken for it.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scoped_handle.h"

namespace vexlo {

// The mapping and its lock are named in named_objects.h (names::kCameraHolders*).
inline constexpr int kMaxCameraHolders = 32;

struct CameraHolderEntry {
  uint32_t ProcessId;     // 0: free
  uint32_t Reserved;
  uint64_t CreationTime;  // FILETIME of the process's creation
};
static_assert(sizeof(CameraHolderEntry) == 16);
static_assert(offsetof(CameraHolderEntry, Reserved) == 4);
static_assert(offsetof(CameraHolderEntry, CreationTime) == 8);

struct CameraHolderTable {
  CameraHolderEntry Entries[kMaxCameraHolders];
};
static_assert(sizeof(CameraHolderTable) == 512);

// ---- rules on a table in memory (no kernel objects)

// Enters (pid, creationTime) in a free entry, or refreshes its own entry. False when full.
bool AddHolder(CameraHolderTable& table, uint32_t pid, uint64_t creationTime);
// Frees the entry of (pid, creationTime); false when there was none.
bool RemoveHolder(CameraHolderTable& table, uint32_t pid, uint64_t creationTime);
size_t HolderCount(const CameraHolderTable& table);

// What to do with the flag once the dead holders are dropped: clear it only when holders
// had entered themselves and none of them is left. With no entry at all the flag stands as
// it is (a module that keeps no entries, or one that is between setting the flag and
// entering itself).
bool ShouldClearHeldElsewhere(int32_t heldElsewhere, size_t entriesBefore, size_t entriesAlive);

// ---- the shared table

// How long a call may wait for the table's lock.
enum class HolderTableWait {
  Bounded,  // a short bounded wait: any thread that may block for a moment
  None,     // only when the lock is free at once: under the loader lock
};

// For the filter module, in a process other than the studio: enter / leave this process.
// False when the table could not be had (not open, its lock busy, or full).
bool RegisterCameraHolder(HolderTableWait wait = HolderTableWait::Bounded);
void UnregisterCameraHolder(HolderTableWait wait = HolderTableWait::Bounded);

struct CameraHolderScan {
  size_t entriesBefore = 0;                // entries found
  std::vector<win::UniqueHandle> alive;    // synchronise handles of the living holders
};

// Drops the entries whose process has ended (or whose id now belongs to another process)
// and returns owning handles of the living holders.
CameraHolderScan ScanCameraHolders();

}  // namespace vexlo
