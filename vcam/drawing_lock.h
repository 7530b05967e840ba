#pragma once
// The composer's locks (SceneLock, CaptureLock, CanvasLock) are the process's own: no other
// process ever names or waits for them. Each is an unnamed Win32 mutex, owned here.
//
//   ProcessLock sceneLock;                       // owned by the composer
//   LockRef ref(sceneLock);                      // handed to the worker and the layers
//   { std::lock_guard<LockRef> hold(ref); ... }
//
// A critical section would spare the round trip to the Wine server that every take and
// release of a mutex costs (about 0.06 ms on a busy machine, a third of a frame copy at
// 1080p), but under Wine it starved the command worker: with the streaming thread taking
// the scene lock every frame, commands waited for seconds and the hostile command test saw
// its senders busy. The mutex hands the lock over to the thread that waited first. A frame
// holds SceneLock only while it takes its list of layers, and CaptureLock or CanvasLock
// for one layer's drawing at a time, so no wait for any of them lasts longer than that.
//
// LockRef also takes a mutex handle of the caller's (or an OptionalMutexRef). An empty
// LockRef is never waited for and counts as taken at once, as an empty OptionalMutexRef does.

#include <windows.h>

#include <chrono>

#include "named_mutex.h"

namespace vcam {

// A recursive lock of this process: an unnamed mutex. Without a mutex (none could be made)
// every take succeeds at once, so that no frame or command is lost to it; an abandoned mutex
// counts as taken.
class ProcessLock {
 public:
  ProcessLock() : m_mutex(CreateMutexW(nullptr, FALSE, nullptr)) {}
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

  void lock() { static_cast<void>(Wait(INFINITE)); }
  bool try_lock() { return Wait(0); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& bound) {
    return m_ref.try_lock_for(bound);
  }
  void unlock() { m_ref.unlock(); }

 private:
  bool Wait(DWORD ms) {
    if (!m_mutex) return true;
    const DWORD result = WaitForSingleObject(m_mutex.Get(), ms);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  }

  vexlo::win::UniqueHandle m_mutex;
  vexlo::win::OptionalMutexRef m_ref{m_mutex.Get()};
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
