#pragma once
// The module's small lock: a Win32 critical section behind an abstract mutex, and a scoped
// holder.

#include <windows.h>

namespace vcam {

class CMutexBase {
 public:
  virtual ~CMutexBase() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

class CCriticalSection : public CMutexBase {
 public:
  CCriticalSection() { InitializeCriticalSection(&m_section); }
  ~CCriticalSection() override { DeleteCriticalSection(&m_section); }
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void Lock() override { EnterCriticalSection(&m_section); }
  void Unlock() override { LeaveCriticalSection(&m_section); }

 private:
  CRITICAL_SECTION m_section;
};

class CScopedLock {
 public:
  explicit CScopedLock(CMutexBase& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
  ~CScopedLock() { m_mutex.Unlock(); }
  CScopedLock(const CScopedLock&) = delete;
  CScopedLock& operator=(const CScopedLock&) = delete;

 private:
  CMutexBase& m_mutex;
};

}  // namespace vcam
