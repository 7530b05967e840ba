#pragma once
// Win32 mutexes as standard lockables, for std::lock_guard and std::unique_lock:
//
//   NamedMutex load = NamedMutex::Create(L"FME LOAD");
//   {
//     std::lock_guard<NamedMutex> hold(load);          // released on every path out
//     ...
//   }
//   std::unique_lock<NamedMutex> bounded(load, std::chrono::milliseconds(2000));
//   if (!bounded.owns_lock()) return E_FAIL;            // gave up after the bound
//
// An abandoned mutex (its owner ended while holding it) counts as taken: the owner is gone
// and the waiter now owns it. lock() throws std::system_error when the wait fails (no
// mutex, a closed handle); the bounded forms return false instead.

#include <windows.h>

#include <chrono>
#include <system_error>
#include <utility>

#include "scoped_handle.h"

namespace vexlo::win {

// The lockable operations on a mutex handle owned elsewhere.
class MutexRef {
 public:
  explicit MutexRef(HANDLE mutex = nullptr) : mutex_(mutex) {}

  void lock() {
    if (!Wait(INFINITE))
      throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                              "mutex wait failed");
  }
  bool try_lock() { return Wait(0); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& bound) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(bound).count();
    return Wait(ms <= 0 ? 0 : ms >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(ms));
  }
  void unlock() { ReleaseMutex(mutex_); }

  HANDLE Get() const { return mutex_; }
  explicit operator bool() const { return mutex_ != nullptr; }

 private:
  bool Wait(DWORD ms) {
    if (!mutex_) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    const DWORD result = WaitForSingleObject(mutex_, ms);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  }

  HANDLE mutex_;
};

// A mutex handle owned elsewhere that may be absent (a lock that could not be made, or one a
// caller does without): an empty one is never waited for and counts as taken at once.
class OptionalMutexRef {
 public:
  OptionalMutexRef() = default;
  explicit OptionalMutexRef(HANDLE mutex) : mutex_(mutex) {}

  void lock() {
    if (mutex_) mutex_.lock();
  }
  bool try_lock() { return !mutex_ || mutex_.try_lock(); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& bound) {
    return !mutex_ || mutex_.try_lock_for(bound);
  }
  void unlock() {
    if (mutex_) mutex_.unlock();
  }

  HANDLE Get() const { return mutex_.Get(); }
  explicit operator bool() const { return static_cast<bool>(mutex_); }

 private:
  MutexRef mutex_;
};

// A mutex this object owns the handle of: created (named or unnamed) or opened by name.
class NamedMutex {
 public:
  NamedMutex() = default;
  explicit NamedMutex(UniqueHandle handle) : handle_(std::move(handle)) {}

  // Creates the mutex, or opens it when it exists; empty when neither works.
  static NamedMutex Create(const wchar_t* name, SECURITY_ATTRIBUTES* security = nullptr) {
    return NamedMutex(UniqueHandle(CreateMutexW(security, FALSE, name)));
  }
  // Opens an existing mutex; empty when there is none.
  static NamedMutex Open(const wchar_t* name) {
    return NamedMutex(UniqueHandle(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name)));
  }

  void lock() { Ref().lock(); }
  bool try_lock() { return Ref().try_lock(); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& bound) {
    return Ref().try_lock_for(bound);
  }
  void unlock() { Ref().unlock(); }

  HANDLE Get() const { return handle_.Get(); }
  MutexRef Ref() const { return MutexRef(handle_.Get()); }
  explicit operator bool() const { return handle_.IsValid(); }

 private:
  UniqueHandle handle_;
};

}  // namespace vexlo::win
