#include "frame_times.h"

#include <algorithm>
#include <numeric>

namespace testgames {

FrameFigures SummarizeFrameTimes(std::vector<int64_t> frameTicks, int64_t ticksPerSecond) {
  FrameFigures figures;
  if (frameTicks.empty() || ticksPerSecond <= 0) return figures;
  const int64_t n = static_cast<int64_t>(frameTicks.size());
  const int64_t total = std::accumulate(frameTicks.begin(), frameTicks.end(), int64_t{0});
  std::sort(frameTicks.begin(), frameTicks.end());
  const int64_t median2 = n % 2 ? 2 * frameTicks[n / 2] : frameTicks[n / 2 - 1] + frameTicks[n / 2];
  const double msPerTick = 1000.0 / static_cast<double>(ticksPerSecond);
  figures.frames = n;
  figures.seconds = static_cast<double>(total) / static_cast<double>(ticksPerSecond);
  figures.fps = total > 0 ? static_cast<double>(n) / figures.seconds : 0;
  figures.medianMs = static_cast<double>(median2) * msPerTick / 2;
  figures.meanMs = static_cast<double>(total) * msPerTick / static_cast<double>(n);
  return figures;
}

int64_t FrameDue(int64_t start, int64_t index, int fps, int64_t ticksPerSecond) {
  if (fps <= 0) return start;
  // Whole seconds first, so index * ticksPerSecond cannot overflow on long runs.
  return start + (index / fps) * ticksPerSecond + (index % fps) * ticksPerSecond / fps;
}

}  // namespace testgames
