#pragma once
// Options of the AVI recorder.

#include <string>
#include <vector>

#include "filter_ids.h"

namespace vexlo::tools {

struct RecorderOptions {
  std::wstring device = vexlo::kVirtualCamName;
  int width = 1920;
  int height = 1080;
  int framesPerSecond = 25;
  long long durationMs = 5000;
  std::wstring outputFile;  // required
};

// --device NAME --size WxH --fps N --seconds S --out FILE (required).
bool ParseRecorderOptions(const std::vector<std::wstring>& args, RecorderOptions* options,
                          std::wstring* error);

}  // namespace vexlo::tools
