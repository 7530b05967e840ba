#include "layer_checks.h"

#include <cmath>

namespace vexlo {

namespace {

template <size_t N>
bool TerminatedWithin(const wchar_t (&field)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (field[i] == L'\0') return true;
  }
  return false;
}

}  // namespace

const char* CheckRect(const LayerRect& rect) {
  if (!std::isfinite(rect.Left) || !std::isfinite(rect.Top) || !std::isfinite(rect.Width) ||
      !std::isfinite(rect.Height)) {
    return "a fraction is not a finite number";
  }
  if (!(rect.Width > 0.0f) || !(rect.Height > 0.0f)) return "width or height is not positive";
  if (rect.Width > kMaxReach || rect.Height > kMaxReach) return "width or height is too large";
  if (std::fabs(rect.Left) > kMaxReach || std::fabs(rect.Top) > kMaxReach)
    return "left or top lies too far out";
  return nullptr;
}

const char* CheckScreenRecord(const ScreenLayerInfo& record) {
  if (const char* why = CheckRect(record.Source)) return why;
  return CheckRect(record.Placement);
}

const char* CheckImageRecord(const ImageLayerInfo& record) {
  if (!TerminatedWithin(record.Path)) return "the path is not terminated within its field";
  return CheckRect(record.Placement);
}

const char* CheckTextRecord(const TextLayerInfo& record) {
  if (record.FontSize < 1 || record.FontSize > kMaxFontSize) return "the font size is out of range";
  if (!TerminatedWithin(record.FaceName)) return "the face name is not terminated within its field";
  // The text itself is read up to its length, clamped to its field, or up to a zero.
  return CheckRect(record.Placement);
}

const char* CheckLayerId(int32_t id) {
  if (id < 0 || id > kMaxLayerId) return "the id is out of range";
  return nullptr;
}

}  // namespace vexlo
