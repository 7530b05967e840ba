#pragma once
// The benchmark's figures, computed from what was recorded: sample records seen in front of
// the renderer and FillBuffer durations read from the camera's timing ring.

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "filter_ids.h"
#include "frame_recorder.h"

namespace vexlo::tools {

// What the camera composes while the benchmark streams: nothing, the standard scene (one
// layer of every kind), or one kind of the standard scene alone.
enum class BenchScene { Empty, Standard, Screen, Image, Marquee, Text, Camera };
const char* SceneName(BenchScene scene);

// The layers of a scene.
struct SceneKinds {
  bool screen = false, image = false, marquee = false, text = false, camera = false;
};
SceneKinds KindsOf(BenchScene scene);

struct BenchOptions {
  std::wstring device = vexlo::kVirtualCamName;
  int width = 1920;
  int height = 1080;
  int framesPerSecond = 25;
  long long durationMs = 30000;
  bool registerModules = false;  // DllRegisterServer of the .ax modules beside the program first
  BenchScene scene = BenchScene::Empty;
  bool everyScene = false;  // --scene all: each kind alone, then the standard scene
  bool fullScreenLayers = false;  // --layers full: every layer placed over the whole picture
  std::string format = "rgb24";   // --format: the pixel format the camera delivers
};

// The names --format takes.
inline constexpr const char* kBenchFormats[] = {"rgb24", "rgb32", "yuy2", "nv12", "i420"};

// The scenes of --scene all, in the order they run.
inline constexpr BenchScene kEveryScene[] = {BenchScene::Empty,   BenchScene::Screen,
                                             BenchScene::Image,   BenchScene::Marquee,
                                             BenchScene::Text,    BenchScene::Camera,
                                             BenchScene::Standard};

// --device NAME --size WxH --fps N --seconds S (at least 1) --register on|off
// --scene empty|standard|screen|image|marquee|text|camera|all --layers placed|full
// --format rgb24|rgb32|yuy2|nv12|i420
bool ParseBenchOptions(const std::vector<std::wstring>& args, BenchOptions* options,
                       std::wstring* error);

struct Distribution {
  size_t count = 0;
  double minimum = 0, median = 0, p99 = 0, maximum = 0;
};
Distribution Describe(const std::vector<double>& values);
// Durations in performance-counter ticks, described in ms; empty without a frequency.
Distribution DescribeTicks(const std::vector<int64_t>& ticks, int64_t frequency);
// Frames per second the composer could keep up without pacing: 1000 / median ms; 0 when
// nothing was timed.
double SustainableRate(const Distribution& composeMs);

inline constexpr size_t kGapsListed = 8;

struct BenchFigures {
  long frames = 0;
  double deliveredPerSecond = 0;
  long skipped = 0;
  // Where the skipped slots were: the start time (s, from the first frame) of the first slot
  // missing in each gap, for the first kGapsListed gaps.
  std::vector<double> gapStartsSeconds;
  long offGrid = 0;             // start times that are no whole frame from the first
  Distribution lateness;        // ms: arrival at the renderer (stream time) - sample start
  Distribution intervalError;   // ms: |arrival interval - frame duration|
  Distribution fillMs;          // FillBuffer per frame, from the timing ring
  double firstFillMs = 0;       // the first frame's FillBuffer
  long fillsOverTwoFrames = 0;  // FillBuffers longer than two frame periods (each forces a skip)
  Distribution composeMs;       // its ComposeInto part (compose, copies into the sample and the preview)
  long fillLost = 0;            // ring entries overwritten before they were read
  Distribution frameCopyMs;     // memcpy of one frame of the format, measured in this run
  // Processor time as a share of one core (100 = one core busy), negative when unknown:
  double processCpuPercent = -1;    // the whole process (camera, tap, renderer, test camera)
  double streamingCpuPercent = -1;  // the camera's streaming thread alone
};

// Processor time (100 ns units) spent over a wall-clock span of counter ticks, as a share of
// one core in percent; negative when the span is empty or unknown.
double CpuSharePercent(int64_t cpu100ns, int64_t counterTicks, int64_t counterFrequency);

// The flavour this program was built for: "i686" or "x86_64".
const char* BuildFlavour();

// Times memcpy of one width x height x 3 frame, `count` times, in ms.
Distribution MeasureFrameCopy(int width, int height, int count);

BenchFigures ComputeBenchFigures(const std::vector<FrameRecord>& records,
                                 REFERENCE_TIME frameDuration, LONGLONG counterFrequency,
                                 const std::vector<int64_t>& fillTicks,
                                 int64_t fillFrequency);

// The printed report: "name value" lines. fillNote replaces the FillBuffer and compose
// lines when the camera offered no timing ring.
// One line of the --scene all summary, and its heading.
std::string FormatSummaryHeading();
std::string FormatSummaryLine(BenchScene scene, const BenchFigures& figures);

std::string FormatBenchReport(const BenchOptions& options, const BenchFigures& figures,
                              const std::string& fillNote);

}  // namespace vexlo::tools
