#include "unsaved_changes.h"

#include <cwchar>
#include <iterator>

#include "layer_kinds.h"

namespace vexlo {

namespace {

bool RectsDiffer(const LayerRect& a, const LayerRect& b) {
  return RealsDiffer(a.Left, b.Left) || RealsDiffer(a.Top, b.Top) ||
         RealsDiffer(a.Width, b.Width) || RealsDiffer(a.Height, b.Height);
}

// Fixed text fields compare up to their zero, and never beyond the field.
template <size_t N>
bool TextsDiffer(const wchar_t (&a)[N], const wchar_t (&b)[N]) {
  return std::wcsncmp(a, b, N) != 0;
}

}  // namespace

bool RealsDiffer(float a, float b) { return !(a == b); }

bool ScreenRecordsDiffer(const ScreenLayerInfo& a, const ScreenLayerInfo& b) {
  return RectsDiffer(a.Source, b.Source) || RectsDiffer(a.Placement, b.Placement);
}

bool ImageRecordsDiffer(const ImageLayerInfo& a, const ImageLayerInfo& b) {
  return TextsDiffer(a.Path, b.Path) || RectsDiffer(a.Placement, b.Placement);
}

bool TextRecordsDiffer(const TextLayerInfo& a, const TextLayerInfo& b) {
  return TextsDiffer(a.Text, b.Text) || RectsDiffer(a.Placement, b.Placement) ||
         a.Marquee != b.Marquee || a.Fast != b.Fast || a.Slow != b.Slow;
}

bool LayersDiffer(const LayerRecord& now, const LayerRecord& saved) {
  if (now.Kind != saved.Kind || now.Visible != saved.Visible) return true;
  const LayerKindRow* row = FindLayerKind(now.Kind);
  return row && row->differ && row->differ(RecordIn(*row, now), RecordIn(*row, saved));
}

bool HasUnsavedChanges(const SceneList& layers, const SceneList& snapshot) {
  if (layers.size() != snapshot.size()) return true;
  for (size_t i = 0; i < layers.size(); ++i) {
    if (LayersDiffer(layers[i], snapshot[i])) return true;
  }
  return false;
}

}  // namespace vexlo
