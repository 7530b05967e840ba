#pragma once
// Time stamps and pacing of the output pin's streaming loop, in 100 ns units.

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <functional>

namespace vcam {

inline constexpr REFERENCE_TIME kUnitsPerSecond = 10000000;

// Whole frames per second of a frame duration (integer division): 333,333 -> 30,
// 400,000 -> 25, 666,667 -> 14. 0 below one frame per second or for a duration <= 0.
double WholeFramesPerSecond(REFERENCE_TIME avgTimePerFrame);
// The frame duration the loop stamps with: 10,000,000 / whole frames per second, truncated
// (30 -> 333,333). Below one frame per second the whole-number rate is 0, so the format's
// own duration is used; a duration <= 0 falls back to 30 frames per second.
REFERENCE_TIME StampFrameDuration(REFERENCE_TIME avgTimePerFrame);

// The time the loop measures elapsed time from: the loop's start reading, unless the
// filter's stream time lies within one second of it.
REFERENCE_TIME ChooseBaseTime(REFERENCE_TIME loopStart, REFERENCE_TIME streamTime);

struct FrameSlot {
  REFERENCE_TIME start;
  REFERENCE_TIME end;
  uint32_t nextFrameNumber;
};
// The time stamps of the next sample. Normally frame frameNumber; when elapsed is more than
// two frames ahead of it, the first frame whose end is not below elapsed (the frames in
// between are skipped and never delivered).
FrameSlot NextFrameSlot(uint32_t frameNumber, REFERENCE_TIME frameDuration,
                        REFERENCE_TIME elapsed);

// Whole milliseconds to sleep before handing over a sample that ends at end, when elapsed
// has passed; 0 when it is due already.
DWORD PacingWaitMs(REFERENCE_TIME end, REFERENCE_TIME elapsed);

// An extrapolating reading of a reference clock: the clock is read on the first reading and
// then at most once a minute; in between the performance counter carries the time on. The
// reading never goes back.
class PacingClock {
 public:
  explicit PacingClock(IReferenceClock* clock = nullptr) : m_clock(clock) {}

  // A reading now (performance counter, and the clock when due). Without a clock the
  // counter alone carries the time from 0.
  REFERENCE_TIME Read();

  // The reading rule itself: counterNow and frequency of the counter, readClock gives the
  // clock's time when a synchronisation is due.
  REFERENCE_TIME Read(int64_t counterNow, int64_t frequency,
                      const std::function<REFERENCE_TIME()>& readClock);

 private:
  IReferenceClock* m_clock;  // not owned
  bool m_synced = false;
  int64_t m_syncCounter = 0;
  REFERENCE_TIME m_syncClock = 0;
  REFERENCE_TIME m_last = 0;
};

}  // namespace vcam
