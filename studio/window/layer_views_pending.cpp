// Stand-ins for the layer list and the preview until their libraries join the program: the
// list is an inert control in its place that keeps the scene's records as the list would
// (new layers on top, removal, selection), the preview has no window. Layer operations
// still run against the scene and the filters.

#include "layer_views.h"

#include <algorithm>

#include "layer_stacking.h"

namespace vexlo::mainwin {

namespace {

class PendingLayerRows final : public CLayerRows {
 public:
  PendingLayerRows(HWND owner, float x, float y, float width, float height, SceneList& scene)
      : control_(kLayerListControlId, owner, x, y, width, height), scene_(scene) {}
  CImageControl* Control() override { return &control_; }
  void AddRow(const LayerRecord& layer) override { scene_.insert(scene_.begin(), layer); }
  void RemoveRow(int32_t id, int32_t kind) override { RemoveLayer(scene_, kind, id); }
  void RenameRow(const std::wstring& label, int32_t id) override {
    const auto row = FindLayer(scene_, id);
    if (row != scene_.end()) row->Label = label;
  }
  void SelectRow(int32_t id, int32_t kind) override {
    for (LayerRecord& layer : scene_) layer.Selected = layer.Id == id && layer.Kind == kind ? 1 : 0;
  }
  std::optional<LayerKey> SelectedLayer() override {
    const auto row = std::find_if(scene_.begin(), scene_.end(), [](const LayerRecord& l) { return l.Selected != 0; });
    if (row == scene_.end()) return std::nullopt;
    return LayerKey{row->Id, row->Kind};
  }
  void ScrollUp() override {}
  void ScrollDown() override {}
  void Clear() override { scene_.clear(); }
  void DrawDropMarker(Gdiplus::Graphics&) override {}
  bool DropAfterLast() const override { return false; }

 private:
  static constexpr int kLayerListControlId = 16;
  CImageControl control_;
  SceneList& scene_;
};

class PendingPreviewPane final : public CPreviewPane {
 public:
  bool Create(CWnd*) override { return false; }
  HWND Window() const override { return nullptr; }
  void AddRect(const LayerRect&, int32_t, int32_t, int32_t) override {}
  void RemoveRect(int32_t, int32_t) override {}
  void SelectRect(int32_t, int32_t) override {}
  void MoveRect(int32_t, int32_t, bool) override {}
  bool SetRectVisible(int32_t, int32_t) override { return false; }
  void Redraw() override {}
};

}  // namespace

std::unique_ptr<CLayerRows> MakeLayerRows(HWND owner, float x, float y, float width, float height,
                                          SceneList& scene) {
  return std::make_unique<PendingLayerRows>(owner, x, y, width, height, scene);
}

std::unique_ptr<CPreviewPane> MakePreviewPane(SceneList&) { return std::make_unique<PendingPreviewPane>(); }

}  // namespace vexlo::mainwin
