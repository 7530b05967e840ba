#include "unsaved_changes.h"

#include <cwchar>
#include <iterator>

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

bool ScreensDiffer(const ScreenLayerInfo& a, const ScreenLayerInfo& b) {
  return RectsDiffer(a.Source, b.Source) || RectsDiffer(a.Placement, b.Placement);
}

bool ImagesDiffer(const ImageLayerInfo& a, const ImageLayerInfo& b) {
  return TextsDiffer(a.Path, b.Path) || RectsDiffer(a.Placement, b.Placement);
}

bool TextLayersDiffer(const TextLayerInfo& a, const TextLayerInfo& b) {
  return TextsDiffer(a.Text, b.Text) || RectsDiffer(a.Placement, b.Placement) ||
         a.Marquee != b.Marquee || a.Fast != b.Fast || a.Slow != b.Slow;
}

}  // namespace

bool RealsDiffer(float a, float b) { return !(a == b); }

bool LayersDiffer(const LayerRecord& now, const LayerRecord& saved) {
  if (now.Kind != saved.Kind || now.Visible != saved.Visible) return true;
  switch (static_cast<LayerKind>(now.Kind)) {
    case LayerKind::Screen:
      return ScreensDiffer(now.Screen, saved.Screen);
    case LayerKind::Image:
      return ImagesDiffer(now.Image, saved.Image);
    case LayerKind::Text:
      return TextLayersDiffer(now.Text, saved.Text);
    case LayerKind::Camera:
      break;
  }
  return false;
}

bool HasUnsavedChanges(const SceneList& layers, const SceneList& snapshot) {
  if (layers.size() != snapshot.size()) return true;
  for (size_t i = 0; i < layers.size(); ++i) {
    if (LayersDiffer(layers[i], snapshot[i])) return true;
  }
  return false;
}

}  // namespace vexlo
