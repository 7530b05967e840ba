#include "stream_timing.h"

namespace vcam {

namespace {

int64_t CounterFrequency() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? f.QuadPart : 1;
  }();
  return frequency;
}

// ticks / frequency seconds in 100 ns units, truncated, without overflow for any span the
// clock is left to extrapolate.
REFERENCE_TIME TicksToUnits(int64_t ticks, int64_t frequency) {
  return (ticks / frequency) * kUnitsPerSecond + (ticks % frequency) * kUnitsPerSecond / frequency;
}

}  // namespace

double WholeFramesPerSecond(REFERENCE_TIME avgTimePerFrame) {
  if (avgTimePerFrame <= 0) return 0;
  return static_cast<double>(kUnitsPerSecond / avgTimePerFrame);
}

REFERENCE_TIME StampFrameDuration(REFERENCE_TIME avgTimePerFrame) {
  if (avgTimePerFrame <= 0) return 333333;
  const double framesPerSecond = WholeFramesPerSecond(avgTimePerFrame);
  if (framesPerSecond < 1) return avgTimePerFrame;
  return static_cast<REFERENCE_TIME>(kUnitsPerSecond / framesPerSecond);
}

REFERENCE_TIME ChooseBaseTime(REFERENCE_TIME loopStart, REFERENCE_TIME streamTime) {
  const REFERENCE_TIME difference = loopStart - streamTime;
  return difference >= kUnitsPerSecond || difference <= -kUnitsPerSecond ? loopStart
                                                                          : streamTime;
}

FrameSlot NextFrameSlot(uint32_t frameNumber, REFERENCE_TIME frameDuration,
                        REFERENCE_TIME elapsed) {
  if (frameDuration <= 0) frameDuration = 1;
  uint64_t frame = frameNumber;
  if (elapsed > static_cast<REFERENCE_TIME>(frame + 2) * frameDuration) {
    // The first frame k >= frameNumber with (k + 1) * F >= elapsed.
    const uint64_t due = static_cast<uint64_t>((elapsed + frameDuration - 1) / frameDuration);
    if (due >= 1 && due - 1 > frame) frame = due - 1;
  }
  const REFERENCE_TIME start = static_cast<REFERENCE_TIME>(frame) * frameDuration;
  return FrameSlot{start, start + frameDuration, static_cast<uint32_t>(frame + 1)};
}

DWORD PacingWaitMs(REFERENCE_TIME end, REFERENCE_TIME elapsed) {
  // Whole milliseconds of the remaining 100 ns units, truncated: in integers, so that both
  // builds agree to the unit (20,000 units are 2 ms exactly).
  constexpr REFERENCE_TIME kUnitsPerMillisecond = kUnitsPerSecond / 1000;
  const REFERENCE_TIME remaining = end - elapsed;
  if (remaining <= 0) return 0;
  const REFERENCE_TIME ms = remaining / kUnitsPerMillisecond;
  return ms >= 0xFFFFFFFF ? 0xFFFFFFFEu : static_cast<DWORD>(ms);
}

REFERENCE_TIME PacingClock::Read() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return Read(now.QuadPart, CounterFrequency(), [this] {
    REFERENCE_TIME t = 0;
    if (m_clock && FAILED(m_clock->GetTime(&t))) t = 0;
    return t;
  });
}

REFERENCE_TIME PacingClock::Read(int64_t counterNow, int64_t frequency,
                                 const std::function<REFERENCE_TIME()>& readClock) {
  if (frequency <= 0) frequency = 1;
  if (!m_synced || counterNow - m_syncCounter > 60 * frequency) {
    m_synced = true;
    m_syncCounter = counterNow;
    m_syncClock = readClock();
  }
  REFERENCE_TIME value = m_syncClock + TicksToUnits(counterNow - m_syncCounter, frequency);
  if (value < m_last) value = m_last;
  m_last = value;
  return value;
}

}  // namespace vcam
