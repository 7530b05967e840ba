#include "fmle_options.h"

#include <cstdio>
#include <map>

#include "command_line.h"

namespace vexlo::tools {

bool ParseFmleOptions(const std::vector<std::wstring>& args, FmleOptions* options,
                      std::wstring* error) {
  std::map<std::wstring, std::wstring> values;
  if (!SplitOptions(args, {L"device", L"size", L"fps", L"seconds", L"out", L"save-frame",
                           L"preview"},
                    &values, error))
    return false;
  FmleOptions parsed;
  for (const auto& [name, value] : values) {
    if (name == L"device") {
      if (value.empty()) {
        *error = L"--device needs a name";
        return false;
      }
      parsed.device = value;
    } else if (name == L"size") {
      if (!ParseSizeOption(value, &parsed.width, &parsed.height, error)) return false;
    } else if (name == L"fps") {
      if (!ParseFpsOption(value, &parsed.framesPerSecond, error)) return false;
    } else if (name == L"seconds") {
      const auto ms = ParseSecondsAsMs(value, 100, 24LL * 3600 * 1000);
      if (!ms) {
        *error = L"--seconds must be from 0.1 to 86400";
        return false;
      }
      parsed.durationMs = *ms;
    } else if (name == L"out") {
      if (value.empty()) {
        *error = L"--out needs a folder";
        return false;
      }
      parsed.outputFolder = value;
    } else if (name == L"save-frame") {
      if (value == L"none") {
        parsed.saveFrame = -1;
      } else {
        const auto frame = ParseInteger(value, 0, 10'000'000);
        if (!frame) {
          *error = L"--save-frame must be a frame number or none";
          return false;
        }
        parsed.saveFrame = static_cast<long>(*frame);
      }
    } else if (name == L"preview") {
      if (value != L"on" && value != L"off") {
        *error = L"--preview must be on or off";
        return false;
      }
      parsed.preview = value == L"on";
    }
  }
  *options = parsed;
  return true;
}

std::wstring FmleUsage() {
  return L"FlashMediaLiveEncoder [--device NAME] [--size WxH] [--fps N] [--seconds S]\n"
         L"                      [--out DIR] [--save-frame N|none] [--preview on|off]\n"
         L"Captures from a video input device and writes DIR\\frames.csv, DIR\\summary.txt\n"
         L"and DIR\\frame_N.bmp.\n";
}

std::string FormatFmleSummary(const FmleSummary& s) {
  std::string device;
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.device.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n > 1) {
    device.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, s.device.c_str(), -1, device.data(), n, nullptr, nullptr);
    device.resize(static_cast<size_t>(n - 1));
  }
  char text[1024];
  snprintf(text, sizeof text,
           "device=%s\nwidth=%ld\nheight=%ld\nbit_count=%u\nimage_bytes=%lu\n"
           "frame_duration=%lld\nduration_ms=%lld\nframes=%ld\nstamped=%ld\n"
           "exact_spacing=%ld\nother_spacing=%ld\nskipped=%ld\nfirst_start=%lld\n"
           "last_start=%lld\narrival_fps=%.3f\nsaved_frame=%ld\n",
           device.c_str(), static_cast<long>(s.header.biWidth),
           static_cast<long>(s.header.biHeight), static_cast<unsigned>(s.header.biBitCount),
           static_cast<unsigned long>(s.header.biSizeImage),
           static_cast<long long>(s.frameDuration), s.durationMs, s.stamps.frames,
           s.stamps.stamped, s.stamps.exactSpacing, s.stamps.otherSpacing, s.stamps.skipped,
           static_cast<long long>(s.stamps.firstStart), static_cast<long long>(s.stamps.lastStart),
           s.arrivalRate, s.savedFrame);
  return text;
}

}  // namespace vexlo::tools
