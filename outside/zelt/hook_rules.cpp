#include "hook_rules.h"

#include <cmath>
#include <cwctype>

namespace zelt {
namespace {

bool SameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsExcludedProgram(std::wstring_view exeName) {
  static constexpr std::wstring_view kExcluded[] = {
      // ours, and the encoder the studio hands its picture to
      L"VexloStreaming.exe", L"zelt_hook_host.exe", L"FlashMediaLiveEncoder.exe",
      // Windows' and Wine's shell and services
      L"explorer.exe", L"dwm.exe", L"csrss.exe", L"winlogon.exe", L"services.exe",
      L"svchost.exe", L"rpcss.exe", L"plugplay.exe", L"winedevice.exe", L"wineboot.exe",
      L"winemenubuilder.exe", L"conhost.exe", L"taskmgr.exe", L"rundll32.exe"};
  for (std::wstring_view name : kExcluded) {
    if (SameName(exeName, name)) return true;
  }
  return false;
}

bool ShouldTakeFrame(uint32_t ownProcessId, bool ownForeground, const WriterView& writer,
                     uint32_t now) {
  if (ownForeground) return true;
  if (writer.processId == 0 || writer.processId == ownProcessId) return true;
  return now - writer.tick > kWriterYieldMs;
}

bool FramesStopped(uint32_t lastFrameTick, uint32_t now) {
  return now - lastFrameTick > kFramesStopMs;
}

bool FrameDue(uint32_t lastCopy, uint32_t now, int32_t maxFramesPerSecond) {
  if (lastCopy == 0) return true;
  const int32_t rate =
      maxFramesPerSecond >= 1 && maxFramesPerSecond <= 1000 ? maxFramesPerSecond : 60;
  // Whole milliseconds: a game presenting at exactly the rate must not lose every other
  // frame to rounding.
  return now - lastCopy >= uint32_t(1000 / rate);
}

FrameForm FitFrame(int32_t width, int32_t height, uint64_t capacity) {
  FrameForm form;
  if (width <= 0 || height <= 0) return form;
  int64_t w = width;
  int64_t h = height;
  if (uint64_t(w) * uint64_t(h) * 4 > capacity) {
    const double scale = std::sqrt(double(capacity) / (double(w) * double(h) * 4.0));
    w = int64_t(double(w) * scale);
    h = int64_t(double(h) * scale);
    while (w > 0 && h > 0 && uint64_t(w) * uint64_t(h) * 4 > capacity) {
      --w;
      --h;
    }
    if (w <= 0 || h <= 0) return form;
  }
  form.width = int32_t(w);
  form.height = int32_t(h);
  form.pitch = int32_t(w * 4);
  form.bytesPerPixel = 4;
  return form;
}

}  // namespace zelt
