#include "frame_copier.h"

#include <windows.h>

namespace zelt {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_changed = CONDITION_VARIABLE_INIT;  // a job came, or one was finished
GamePicture g_job;
bool g_busy = false;
bool g_threadStarted = false;

DWORD WINAPI CopierThread(void*) {
  for (;;) {
    AcquireSRWLockExclusive(&g_lock);
    while (!g_busy) SleepConditionVariableSRW(&g_changed, &g_lock, INFINITE, 0);
    const GamePicture job = g_job;
    ReleaseSRWLockExclusive(&g_lock);

    CaptureGuarded([&] { DeliverGameFrame(job); });

    AcquireSRWLockExclusive(&g_lock);
    g_busy = false;
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_changed);
  }
}

}  // namespace

bool StartFrameCopy(const GamePicture& picture) {
  AcquireSRWLockExclusive(&g_lock);
  if (g_busy) {
    ReleaseSRWLockExclusive(&g_lock);
    return false;
  }
  if (!g_threadStarted) {
    // The thread lives as long as the game: the library is never unloaded from a game.
    HANDLE thread = CreateThread(nullptr, 0, CopierThread, nullptr, 0, nullptr);
    if (thread) {
      CloseHandle(thread);
      g_threadStarted = true;
    }
  }
  if (!g_threadStarted) {
    ReleaseSRWLockExclusive(&g_lock);
    DeliverGameFrame(picture);
    return true;
  }
  g_job = picture;
  g_busy = true;
  ReleaseSRWLockExclusive(&g_lock);
  WakeAllConditionVariable(&g_changed);
  return true;
}

bool FrameCopyDone() {
  AcquireSRWLockShared(&g_lock);
  const bool done = !g_busy;
  ReleaseSRWLockShared(&g_lock);
  return done;
}

void WaitFrameCopy() {
  AcquireSRWLockExclusive(&g_lock);
  while (g_busy) SleepConditionVariableSRW(&g_changed, &g_lock, INFINITE, 0);
  ReleaseSRWLockExclusive(&g_lock);
}

}  // namespace zelt
