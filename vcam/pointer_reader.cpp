#include "pointer_reader.h"

namespace vcam {

namespace {

// Holds an SRW lock exclusively for the lifetime of a scope.
class ExclusiveHold {
 public:
  explicit ExclusiveHold(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
  ~ExclusiveHold() { ReleaseSRWLockExclusive(&m_lock); }
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;

 private:
  SRWLOCK& m_lock;
};

// How long the destructor waits for the thread to end: it is never stopped while it reads.
constexpr DWORD kStopBoundMs = 2000;

}  // namespace

PointerReading PointerReader::ReadNow() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  PointerReading reading;
  reading.takenAt = GetTickCount64();
  if (GetCursorInfo(&info) && info.hCursor) {
    reading.shown = true;
    reading.cursor = info.hCursor;
    reading.position = info.ptScreenPos;
  }
  return reading;
}

PointerReader::~PointerReader() {
  {
    const ExclusiveHold hold(m_lock);
    m_stopping = true;
  }
  WakeAllConditionVariable(&m_wake);
  if (m_thread) WaitForSingleObject(m_thread.Get(), kStopBoundMs);
}

PointerReading PointerReader::Take() {
  bool readHere = false;
  {
    const ExclusiveHold hold(m_lock);
    if (!m_thread && !m_threadFailed) {
      m_thread.Reset(CreateThread(nullptr, 0, &PointerReader::ThreadMain, this, 0, nullptr));
      m_threadFailed = !m_thread;
    }
    readHere = m_threadFailed || !m_haveReading ||
               GetTickCount64() - m_latest.takenAt > kFreshReadingMs;
  }
  if (readHere) {
    const PointerReading now = ReadNow();
    const ExclusiveHold hold(m_lock);
    if (!m_haveReading || now.takenAt >= m_latest.takenAt) {
      m_latest = now;
      m_haveReading = true;
    }
  }
  PointerReading latest;
  {
    const ExclusiveHold hold(m_lock);
    latest = m_latest;
    m_requested = !m_threadFailed;
  }
  WakeConditionVariable(&m_wake);
  return latest;
}

DWORD WINAPI PointerReader::ThreadMain(void* self) {
  static_cast<PointerReader*>(self)->Run();
  return 0;
}

void PointerReader::Run() {
  AcquireSRWLockExclusive(&m_lock);
  for (;;) {
    while (!m_requested && !m_stopping) SleepConditionVariableSRW(&m_wake, &m_lock, INFINITE, 0);
    if (m_stopping) break;
    m_requested = false;
    ReleaseSRWLockExclusive(&m_lock);
    const PointerReading now = ReadNow();
    AcquireSRWLockExclusive(&m_lock);
    if (!m_haveReading || now.takenAt >= m_latest.takenAt) {
      m_latest = now;
      m_haveReading = true;
    }
  }
  ReleaseSRWLockExclusive(&m_lock);
}

}  // namespace vcam
