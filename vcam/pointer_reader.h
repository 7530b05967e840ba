#pragma once
// The mouse pointer as the composer draws it: its cursor and position, read by a thread of
// its own. Reading the pointer asks the window system (under Wine a round trip to the Wine
// server, and one to the X server while the pointer rests) and takes longer than all the
// rest of an empty frame. The streaming thread takes the latest reading instead and asks for
// the next one: the pointer is read at most once per frame, a frame never waits for it, and
// what a frame shows is at most one frame period old.
//
// The thread starts at the first Take and waits, without a time-out and without using any
// processor time, whenever no frame has asked for a reading. Take reads the pointer itself
// when the latest reading is older than kFreshReadingMs (the first frame, the first after a
// pause in streaming, rates below four frames a second) and when the thread cannot be
// started.

#include <windows.h>

#include "scoped_handle.h"

namespace vcam {

struct PointerReading {
  bool shown = false;         // the system reports a cursor
  HCURSOR cursor = nullptr;
  POINT position{};           // screen coordinates
  ULONGLONG takenAt = 0;      // GetTickCount64 at the reading
};

inline constexpr ULONGLONG kFreshReadingMs = 250;

class PointerReader {
 public:
  PointerReader() = default;
  ~PointerReader();  // ends the thread
  PointerReader(const PointerReader&) = delete;
  PointerReader& operator=(const PointerReader&) = delete;

  // The latest reading; asks the thread for the next one.
  PointerReading Take();

  // One reading of the pointer, now.
  static PointerReading ReadNow();

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Run();

  SRWLOCK m_lock = SRWLOCK_INIT;
  CONDITION_VARIABLE m_wake = CONDITION_VARIABLE_INIT;
  // Guarded by m_lock:
  bool m_requested = false;
  bool m_stopping = false;
  bool m_haveReading = false;
  bool m_threadFailed = false;
  PointerReading m_latest;
  vexlo::win::UniqueHandle m_thread;
};

}  // namespace vcam
