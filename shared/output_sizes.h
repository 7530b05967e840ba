#pragma once
// The output sizes the user chooses between in the studio's main window, one row each. The
// studio stores the chosen row's number as "Current OutPutRes" (kOutputResolutionSetting),
// writes its bit rate and size into the exported encoder profile and lights the HD indicator
// by it; the virtual camera reads the stored number and offers that row's size first.
//
// Adding a size: one enumerator and one row here, plus its main-window button: a row of
// kOutputSizeButtons (studio/window/main_window_rules.cpp: position, images, tooltip), its
// dialog item (studio/res/resource.h, VexloStreaming.rc) and its four pictures
// (studio/res/skin_ids.h, skin_images.rc, skin/).

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>

namespace vexlo::settings {

// The stored value of "Current OutPutRes": the row number in kOutputSizes.
enum class OutputResolution : DWORD { P1080 = 0, P720 = 1, P480 = 2, P360 = 3 };

struct OutputSize {
  OutputResolution id;
  const wchar_t* label;
  int32_t width;
  int32_t height;
  int videoKilobitsPerSecond;  // the encoder's H.264 bit rate for this size
  bool highDefinition;         // lights the main window's HD indicator
};

// In stored-value order: row N is stored as N. 480p and 360p are 720 x 480 and 480 x 360,
// the sizes the exported encoder profile has always named for them.
inline constexpr std::array<OutputSize, 4> kOutputSizes{{
    {OutputResolution::P1080, L"1080p", 1920, 1080, 4000, true},
    {OutputResolution::P720, L"720p", 1280, 720, 2300, true},
    {OutputResolution::P480, L"480p", 720, 480, 1000, false},
    {OutputResolution::P360, L"360p", 480, 360, 800, false},
}};
inline constexpr size_t kOutputSizeCount = kOutputSizes.size();

constexpr bool RowsInStoredOrder() {
  for (size_t i = 0; i < kOutputSizeCount; ++i)
    if (static_cast<size_t>(kOutputSizes[i].id) != i) return false;
  return true;
}
static_assert(RowsInStoredOrder(), "row N of kOutputSizes must be stored as N");

// The size a stored value selects; nothing for a value past the last row.
constexpr std::optional<OutputResolution> OutputResolutionFromSetting(DWORD value) {
  if (value >= kOutputSizeCount) return std::nullopt;
  return kOutputSizes[value].id;
}

constexpr const OutputSize& OutputSizeOf(OutputResolution id) {
  return kOutputSizes[static_cast<size_t>(id)];
}

}  // namespace vexlo::settings
