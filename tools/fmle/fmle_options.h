#pragma once
// The encoder stand-in's options and its summary text.

#include <windows.h>

#include <string>
#include <vector>

#include "filter_ids.h"
#include "frame_report.h"

namespace vexlo::tools {

inline constexpr const auto& kDefaultDeviceName = vexlo::kVirtualCamName;

struct FmleOptions {
  std::wstring device = kDefaultDeviceName;
  int width = 1920;
  int height = 1080;
  int framesPerSecond = 25;      // the encoder's capture rate: AvgTimePerFrame 400,000
  long long durationMs = 10000;
  std::wstring outputFolder = L".";
  long saveFrame = 10;           // frame number (from 0) written as a BMP; -1: none
  bool preview = false;          // also render the preview stream into a video window
};

// --device NAME --size WxH --fps N --seconds S --out DIR --save-frame N|none --preview on|off
// Fails with a message on unknown options and values out of range.
bool ParseFmleOptions(const std::vector<std::wstring>& args, FmleOptions* options,
                      std::wstring* error);

std::wstring FmleUsage();

struct FmleSummary {
  std::wstring device;
  BITMAPINFOHEADER header{};     // the connection's picture header
  REFERENCE_TIME frameDuration = 0;
  long long durationMs = 0;
  StampStats stamps;
  double arrivalRate = 0;
  long savedFrame = -1;          // -1 when no picture was written
};

// "name=value" lines, one per figure, in a fixed order (UTF-8).
std::string FormatFmleSummary(const FmleSummary& summary);

}  // namespace vexlo::tools
