#pragma once
// Frame-time figures and frame pacing, in integer clock ticks (QueryPerformanceCounter) so
// both flavours compute the same results.

#include <cstdint>
#include <vector>

namespace testgames {

struct FrameFigures {
  int64_t frames = 0;
  double seconds = 0;   // sum of the frame times
  double fps = 0;       // frames / seconds
  double medianMs = 0;  // of the frame times; the mean of the middle two for an even count
  double meanMs = 0;
};

// Figures of frame times given in ticks of a clock of TICKS_PER_SECOND; all zero for no
// frames or a clock frequency not positive.
FrameFigures SummarizeFrameTimes(std::vector<int64_t> frameTicks, int64_t ticksPerSecond);

// The tick at which frame INDEX (0 first) may start when the run started at START and is
// capped at FPS frames per second.
int64_t FrameDue(int64_t start, int64_t index, int fps, int64_t ticksPerSecond);

}  // namespace testgames
