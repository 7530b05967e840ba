#pragma once
// The one lock family of the code base: Win32 mutexes as standard lockables, for
// std::lock_guard and std::unique_lock, whether named (shared between processes) or
// unnamed (a process's own: the camera's scene, capture and canvas locks).
//
//   NamedMutex load = NamedMutex::Create(L"FME LOAD");   // owns its handle
//   {
//     std::lock_guard<NamedMutex> hold(load);            // released on every path out
//     ...
//   }
//   MutexRef ref = load.Ref();                           // handed to whoever takes it too
//   std::unique_lock<MutexRef> bounded(ref, std::chrono::milliseconds(2000));
//   if (!bounded.owns_lock()) return E_FAIL;             // another holder kept it that long
//
// The failure rule, the same for every member and every form of take:
//   - a mutex abandoned by its owner (it ended while holding it) counts as taken: the owner
//     is gone and the waiter now owns it;
//   - a wait that cannot be made or fails (no mutex: none could be made, it is not there
//     yet, or the caller does without one; a wait that returns WAIT_FAILED) is no lock:
//     the take succeeds at once and the release does nothing. Nothing throws, and no frame,
//     command or profile load is lost to a lock that does not work;
//   - only the bounded forms (try_lock, try_lock_for) can fail, and only because another
//     holder kept the mutex for the whole bound.
// Whoever must not go on without the lock checks for it when making it (the command
// channel, the holder table and the capture library's creation lock refuse to open
// without theirs).

#include <windows.h>

#include <chrono>
#include <utility>

#include "scoped_handle.h"

namespace vexlo::win {

// The lockable operations on a mutex handle owned elsewhere (or on none).
class MutexRef {
 public:
  MutexRef() = default;
  MutexRef(HANDLE mutex) : mutex_(mutex) {}  // NOLINT: a mutex handle stands for its lock

  void lock() noexcept { static_cast<void>(Wait(INFINITE)); }
  bool try_lock() noexcept { return Wait(0); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& bound) noexcept {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(bound).count();
    return Wait(ms <= 0 ? 0 : ms >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(ms));
  }
  void unlock() noexcept {
    if (mutex_) ReleaseMutex(mutex_);
  }

  HANDLE Get() const { return mutex_; }
  explicit operator bool() const { return mutex_ != nullptr; }

 private:
  // True when the mutex is ours now, or when there is no working mutex to wait for.
  bool Wait(DWORD ms) noexcept {
    if (!mutex_) return true;
    return WaitForSingleObject(mutex_, ms) != WAIT_TIMEOUT;
  }

  HANDLE mutex_ = nullptr;
};

// A mutex this object owns the handle of: created (named or unnamed) or opened by name.
class NamedMutex {
 public:
  NamedMutex() = default;
  explicit NamedMutex(UniqueHandle handle) : handle_(std::move(handle)) {}

  // Creates the mutex, or opens it when it exists; empty when neither works. A null NAME
  // makes a mutex of this process alone.
  static NamedMutex Create(const wchar_t* name, SECURITY_ATTRIBUTES* security = nullptr) {
    return NamedMutex(UniqueHandle(CreateMutexW(security, FALSE, name)));
  }
  // Opens an existing mutex; empty when there is none.
  static NamedMutex Open(const wchar_t* name) {
    return NamedMutex(UniqueHandle(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name)));
  }

  void lock() noexcept { Ref().lock(); }
  bool try_lock() noexcept { return Ref().try_lock(); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& bound) noexcept {
    return Ref().try_lock_for(bound);
  }
  void unlock() noexcept { Ref().unlock(); }

  HANDLE Get() const { return handle_.Get(); }
  MutexRef Ref() const { return MutexRef(handle_.Get()); }
  explicit operator bool() const { return handle_.IsValid(); }

 private:
  UniqueHandle handle_;
};

// The name the camera's scene declarations use for a reference that may hold no mutex;
// every MutexRef may.
using OptionalMutexRef = MutexRef;

}  // namespace vexlo::win
