#pragma once
// Locks and events of the filter framework.
//
// Lock order, from outermost to innermost (never take an outer lock while holding an inner):
//   1. a filter's state lock (shared by the filter and its pins; Stop/Pause/Run, connection)
//   2. a filter's receive lock (renderers: Receive and EndOfStream on the upstream thread)
//   3. the small locks inside one object (block state of a dynamic pin, CAMThread access)
// A streaming thread never takes the state lock while it delivers: Stop holds the state lock
// while it waits for the streaming thread to leave its loop.

#include <windows.h>

#include "scoped_handle.h"

// A recursive Win32 critical section.
class CCritSec {
 public:
  CCritSec() { InitializeCriticalSection(&m_cs); }
  ~CCritSec() { DeleteCriticalSection(&m_cs); }
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  void Lock() { EnterCriticalSection(&m_cs); }
  void Unlock() { LeaveCriticalSection(&m_cs); }

 private:
  CRITICAL_SECTION m_cs;
};

// Holds a CCritSec for the lifetime of a scope.
class CAutoLock {
 public:
  explicit CAutoLock(CCritSec* lock) : m_lock(lock) { m_lock->Lock(); }
  ~CAutoLock() { m_lock->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CCritSec* m_lock;
};

// An unnamed Win32 event owned by one object.
class CAMEvent {
 public:
  explicit CAMEvent(bool manualReset = false)
      : m_event(CreateEventW(nullptr, manualReset ? TRUE : FALSE, FALSE, nullptr)) {}

  HANDLE Handle() const { return m_event.Get(); }
  bool IsValid() const { return m_event.IsValid(); }
  void Set() { SetEvent(Handle()); }
  void Reset() { ResetEvent(Handle()); }
  bool Wait(DWORD milliseconds = INFINITE) {
    return WaitForSingleObject(Handle(), milliseconds) == WAIT_OBJECT_0;
  }
  bool Check() { return Wait(0); }

 private:
  vexlo::win::UniqueHandle m_event;
};
