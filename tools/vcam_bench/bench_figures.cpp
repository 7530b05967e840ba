#include "bench_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "frame_report.h"

namespace vexlo::tools {

namespace {

struct SceneEntry {
  BenchScene scene;
  const wchar_t* option;
  const char* name;
};
constexpr SceneEntry kScenes[] = {
    {BenchScene::Empty, L"empty", "empty"},       {BenchScene::Standard, L"standard", "standard"},
    {BenchScene::Screen, L"screen", "screen"},    {BenchScene::Image, L"image", "image"},
    {BenchScene::Marquee, L"marquee", "marquee"}, {BenchScene::Text, L"text", "text"},
    {BenchScene::Camera, L"camera", "camera"},
};

}  // namespace

const char* SceneName(BenchScene scene) {
  for (const SceneEntry& entry : kScenes)
    if (entry.scene == scene) return entry.name;
  return "?";
}

SceneKinds KindsOf(BenchScene scene) {
  SceneKinds k;
  const bool all = scene == BenchScene::Standard;
  k.screen = all || scene == BenchScene::Screen;
  k.image = all || scene == BenchScene::Image;
  k.marquee = all || scene == BenchScene::Marquee;
  k.text = all || scene == BenchScene::Text;
  k.camera = all || scene == BenchScene::Camera;
  return k;
}

bool ParseBenchOptions(const std::vector<std::wstring>& args, BenchOptions* options,
                       std::wstring* error) {
  std::map<std::wstring, std::wstring> values;
  if (!SplitOptions(args, {L"device", L"size", L"fps", L"seconds", L"register", L"scene",
                     L"layers", L"format"},
                    &values, error))
    return false;
  BenchOptions parsed;
  for (const auto& [name, value] : values) {
    if (name == L"device") {
      parsed.device = value;
    } else if (name == L"size") {
      if (!ParseSizeOption(value, &parsed.width, &parsed.height, error)) return false;
    } else if (name == L"fps") {
      if (!ParseFpsOption(value, &parsed.framesPerSecond, error)) return false;
    } else if (name == L"seconds") {
      const auto ms = ParseSecondsAsMs(value, 1000, 24LL * 3600 * 1000);
      if (!ms) {
        *error = L"--seconds must be from 1 to 86400";
        return false;
      }
      parsed.durationMs = *ms;
    } else if (name == L"register") {
      if (value != L"on" && value != L"off") {
        *error = L"--register must be on or off";
        return false;
      }
      parsed.registerModules = value == L"on";
    } else if (name == L"format") {
      bool known = false;
      for (const char* format : kBenchFormats) {
        if (value == std::wstring(format, format + std::strlen(format))) {
          parsed.format = format;
          known = true;
        }
      }
      if (!known) {
        *error = L"--format must be rgb24, rgb32, yuy2, nv12 or i420";
        return false;
      }
    } else if (name == L"layers") {
      if (value != L"placed" && value != L"full") {
        *error = L"--layers must be placed or full";
        return false;
      }
      parsed.fullScreenLayers = value == L"full";
    } else if (name == L"scene") {
      const SceneEntry* found = nullptr;
      for (const SceneEntry& entry : kScenes)
        if (value == entry.option) found = &entry;
      parsed.everyScene = value == L"all";
      if (!found && !parsed.everyScene) {
        *error = L"--scene must be empty, standard, screen, image, marquee, text, camera or all";
        return false;
      }
      if (found) parsed.scene = found->scene;
    }
  }
  if (parsed.device.empty()) {
    *error = L"--device needs a name";
    return false;
  }
  *options = parsed;
  return true;
}

Distribution Describe(const std::vector<double>& values) {
  Distribution d;
  d.count = values.size();
  if (values.empty()) return d;
  d.minimum = *std::min_element(values.begin(), values.end());
  d.maximum = *std::max_element(values.begin(), values.end());
  d.median = Percentile(values, 0.5);
  d.p99 = Percentile(values, 0.99);
  return d;
}

Distribution DescribeTicks(const std::vector<int64_t>& ticks, int64_t frequency) {
  std::vector<double> ms;
  if (frequency > 0) {
    for (int64_t t : ticks)
      ms.push_back(static_cast<double>(t) * 1000.0 / static_cast<double>(frequency));
  }
  return Describe(ms);
}

double SustainableRate(const Distribution& composeMs) {
  return composeMs.count > 0 && composeMs.median > 0 ? 1000.0 / composeMs.median : 0;
}

BenchFigures ComputeBenchFigures(const std::vector<FrameRecord>& records,
                                 REFERENCE_TIME frameDuration, LONGLONG counterFrequency,
                                 const std::vector<int64_t>& fillTicks,
                                 int64_t fillFrequency) {
  BenchFigures f;
  f.frames = static_cast<long>(records.size());
  f.deliveredPerSecond = ArrivalRate(records, counterFrequency);
  const StampStats stamps = AnalyseStamps(records, frameDuration);
  f.skipped = stamps.skipped;
  for (REFERENCE_TIME gapStart : stamps.gapStarts) {
    if (f.gapStartsSeconds.size() == kGapsListed) break;
    f.gapStartsSeconds.push_back(static_cast<double>(gapStart - stamps.firstStart) / 1e7);
  }
  if (fillFrequency > 0) {
    const double msPerTick = 1000.0 / static_cast<double>(fillFrequency);
    const double twoFramesMs = 2.0 * static_cast<double>(frameDuration) / 10000.0;
    if (!fillTicks.empty()) f.firstFillMs = static_cast<double>(fillTicks.front()) * msPerTick;
    for (int64_t t : fillTicks)
      if (static_cast<double>(t) * msPerTick > twoFramesMs) ++f.fillsOverTwoFrames;
  }

  std::vector<double> lateness, intervals;
  const FrameRecord* first = nullptr;
  const FrameRecord* previous = nullptr;
  for (const FrameRecord& r : records) {
    if (r.hasTime) {
      if (!first) first = &r;
      if (frameDuration > 0 && (r.start - first->start) % frameDuration != 0) ++f.offGrid;
      lateness.push_back(static_cast<double>(r.arrivalStreamTime - r.start) / 10000.0);
    }
    if (previous && counterFrequency > 0) {
      const double ms = static_cast<double>(r.arrivalCounter - previous->arrivalCounter) *
                        1000.0 / static_cast<double>(counterFrequency);
      intervals.push_back(std::fabs(ms - static_cast<double>(frameDuration) / 10000.0));
    }
    previous = &r;
  }
  f.lateness = Describe(lateness);
  f.intervalError = Describe(intervals);

  f.fillMs = DescribeTicks(fillTicks, fillFrequency);
  return f;
}

double CpuSharePercent(int64_t cpu100ns, int64_t counterTicks, int64_t counterFrequency) {
  if (counterTicks <= 0 || counterFrequency <= 0 || cpu100ns < 0) return -1;
  const double seconds = static_cast<double>(counterTicks) / static_cast<double>(counterFrequency);
  return static_cast<double>(cpu100ns) / 1e7 / seconds * 100.0;
}

const char* BuildFlavour() {
#if defined(_WIN64)
  return "x86_64";
#else
  return "i686";
#endif
}

Distribution MeasureFrameCopy(int width, int height, int count) {
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    QueryPerformanceCounter(&start);
    std::memcpy(to.data(), from.data(), bytes);
    QueryPerformanceCounter(&end);
    from[static_cast<size_t>(i) % bytes] ^= to[bytes - 1];  // the copy is used
    ms.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
                 static_cast<double>(frequency.QuadPart));
  }
  return Describe(ms);
}

std::string FormatSummaryHeading() {
  return "scene     delivered fps  skipped  FillBuffer ms  ComposeInto ms  in frame copies"
         "  CPU % process  CPU % streaming\n";
}

std::string FormatSummaryLine(BenchScene scene, const BenchFigures& f) {
  char line[200];
  const double copy = f.frameCopyMs.median;
  snprintf(line, sizeof line, "%-9s %13.3f %8ld %14.3f %15.3f %16.1f %14.1f %16.1f\n",
           SceneName(scene), f.deliveredPerSecond, f.skipped, f.fillMs.median,
           f.composeMs.median, copy > 0 ? f.composeMs.median / copy : 0.0, f.processCpuPercent,
           f.streamingCpuPercent);
  return line;
}

std::string FormatBenchReport(const BenchOptions& o, const BenchFigures& f,
                              const std::string& fillNote) {
  char text[3072];
  int n = snprintf(
      text, sizeof text,
      "build                       %s\n"
      "scene                       %s\n"
      "format                      %dx%d %s at %d fps, %.1f s%s\n"
      "frames delivered            %ld\n"
      "frames delivered per second %.3f\n"
      "frames skipped (time gaps)  %ld\n"
      "start times off the grid    %ld\n"
      "arrival - start time (ms)   min %.3f  median %.3f  p99 %.3f  max %.3f\n"
      "arrival interval error (ms) median %.3f  p99 %.3f  max %.3f\n",
      BuildFlavour(), SceneName(o.scene), o.width, o.height, o.format.c_str(), o.framesPerSecond,
      static_cast<double>(o.durationMs) / 1000.0,
      o.fullScreenLayers ? ", every layer over the whole picture" : "", f.frames,
      f.deliveredPerSecond, f.skipped, f.offGrid, f.lateness.minimum, f.lateness.median,
      f.lateness.p99, f.lateness.maximum, f.intervalError.median, f.intervalError.p99,
      f.intervalError.maximum);
  if (fillNote.empty()) {
    snprintf(text + n, sizeof text - static_cast<size_t>(n),
             "FillBuffer per frame (ms)   median %.3f  p99 %.3f  max %.3f  (%zu frames, %ld "
             "lost)\n"
             "ComposeInto per frame (ms)  median %.3f  p99 %.3f  max %.3f  (compose, copies "
             "into the sample and the preview)\n"
             "first FillBuffer (ms)       %.3f\n"
             "FillBuffer over 2 periods   %ld frames\n"
             "sustainable unpaced fps     %.1f  (1000 / ComposeInto median)\n",
             f.fillMs.median, f.fillMs.p99, f.fillMs.maximum, f.fillMs.count, f.fillLost,
             f.composeMs.median, f.composeMs.p99, f.composeMs.maximum, f.firstFillMs,
             f.fillsOverTwoFrames, SustainableRate(f.composeMs));
    n = static_cast<int>(strlen(text));
    if (f.frameCopyMs.median > 0) {
      const double copy = f.frameCopyMs.median;
      snprintf(text + n, sizeof text - static_cast<size_t>(n),
               "one frame copy (ms)         median %.3f  (memcpy of %dx%dx3, %zu times)\n"
               "FillBuffer in frame copies  %.1f\n"
               "ComposeInto in frame copies %.1f\n",
               copy, o.width, o.height, f.frameCopyMs.count, f.fillMs.median / copy,
               f.composeMs.median / copy);
    }
  } else {
    snprintf(text + n, sizeof text - static_cast<size_t>(n), "FillBuffer per frame (ms)   %s\n",
             fillNote.c_str());
  }
  std::string report = text;
  if (!f.gapStartsSeconds.empty()) {
    report += "time gaps at (s)           ";
    for (double seconds : f.gapStartsSeconds) {
      char at[24];
      snprintf(at, sizeof at, " %.2f", seconds);
      report += at;
    }
    report += f.gapStartsSeconds.size() == kGapsListed ? " ...\n" : "\n";
  }
  const auto share = [](double percent) {
    char value[32];
    if (percent < 0) return std::string("unknown");
    snprintf(value, sizeof value, "%.1f", percent);
    return std::string(value);
  };
  report += "CPU, whole process (%)      " + share(f.processCpuPercent) +
            "  (GetProcessTimes from run to stop; 100 = one core)\n";
  report += "CPU, streaming thread (%)   " + share(f.streamingCpuPercent) +
            "  (the camera's streaming thread alone)\n";
  return report;
}

}  // namespace vexlo::tools
