#pragma once
// The composer's locks (SceneLock, CaptureLock, CanvasLock) are the process's own: no other
// process ever names or waits for them. A kernel mutex would cost a round trip to the
// system for every take and every release, several times per frame; a critical section
// costs a few instructions while nobody else holds it.
//
//   ProcessLock sceneLock;                       // owned by the composer
//   LockRef ref(sceneLock);                      // handed to the worker and the layers
//   { std::lock_guard<LockRef> hold(ref); ... }
//
// LockRef also takes a kernel mutex handle (or an OptionalMutexRef), for callers that share
// a lock with code that waits on handles. An empty LockRef is never waited for and counts
// as taken at once, as an empty OptionalMutexRef does.

#include <windows.h>

#include <chrono>

#include "named_mutex.h"

namespace vcam {

// A recursive lock of this process: a Win32 critical section.
class ProcessLock {
 public:
  ProcessLock() { InitializeCriticalSection(&m_section); }
  ~ProcessLock() { DeleteCriticalSection(&m_section); }
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

  void lock() { EnterCriticalSection(&m_section); }
  bool try_lock() { return TryEnterCriticalSection(&m_section) != FALSE; }
  // Tries again every millisecond until the bound has passed.
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& bound) {
    return TryFor(std::chrono::ceil<std::chrono::milliseconds>(bound).count());
  }
  void unlock() { LeaveCriticalSection(&m_section); }

 private:
  bool TryFor(long long ms) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(ms > 0 ? ms : 0);
    for (;;) {
      if (try_lock()) return true;
      if (GetTickCount64() >= deadline) return false;
      Sleep(1);
    }
  }

  CRITICAL_SECTION m_section;
};

// A lock owned elsewhere: a ProcessLock, a kernel mutex, or nothing.
class LockRef {
 public:
  LockRef() = default;
  LockRef(ProcessLock& lock) : m_process(&lock) {}  // NOLINT: a reference stands for its lock
  LockRef(HANDLE kernelMutex) : m_kernel(kernelMutex) {}  // NOLINT
  LockRef(vexlo::win::OptionalMutexRef kernelMutex) : m_kernel(kernelMutex) {}  // NOLINT

  void lock() {
    if (m_process) {
      m_process->lock();
    } else {
      m_kernel.lock();
    }
  }
  bool try_lock() { return m_process ? m_process->try_lock() : m_kernel.try_lock(); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& bound) {
    return m_process ? m_process->try_lock_for(bound) : m_kernel.try_lock_for(bound);
  }
  void unlock() {
    if (m_process) {
      m_process->unlock();
    } else {
      m_kernel.unlock();
    }
  }

  explicit operator bool() const { return m_process || m_kernel; }

 private:
  ProcessLock* m_process = nullptr;
  vexlo::win::OptionalMutexRef m_kernel;
};

}  // namespace vcam
