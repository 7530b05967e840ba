#include "recorder_options.h"

#include <map>

#include "command_line.h"

namespace vexlo::tools {

bool ParseRecorderOptions(const std::vector<std::wstring>& args, RecorderOptions* options,
                          std::wstring* error) {
  std::map<std::wstring, std::wstring> values;
  if (!SplitOptions(args, {L"device", L"size", L"fps", L"seconds", L"out"}, &values, error))
    return false;
  RecorderOptions parsed;
  if (auto it = values.find(L"device"); it != values.end()) {
    if (it->second.empty()) {
      *error = L"--device needs a name";
      return false;
    }
    parsed.device = it->second;
  }
  if (auto it = values.find(L"size");
      it != values.end() && !ParseSizeOption(it->second, &parsed.width, &parsed.height, error)) {
    return false;
  }
  if (auto it = values.find(L"fps");
      it != values.end() && !ParseFpsOption(it->second, &parsed.framesPerSecond, error)) {
    return false;
  }
  if (auto it = values.find(L"seconds"); it != values.end()) {
    const auto ms = ParseSecondsAsMs(it->second, 100, 3600 * 1000);
    if (!ms) {
      *error = L"--seconds must be from 0.1 to 3600";
      return false;
    }
    parsed.durationMs = *ms;
  }
  auto out = values.find(L"out");
  if (out == values.end() || out->second.empty()) {
    *error = L"--out FILE is required";
    return false;
  }
  parsed.outputFile = out->second;
  *options = parsed;
  return true;
}

}  // namespace vexlo::tools
