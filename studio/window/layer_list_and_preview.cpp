// The main window's layer list and preview: CImageScrollList and CPreviewDlg behind the two
// interfaces the window uses.

#include "layer_list_and_preview.h"

#include "image_scroll_list.h"
#include "preview_dlg.h"
#include "skin_ids.h"

namespace vexlo::mainwin {

namespace {

class ScrollListRows final : public CLayerRows {
 public:
  ScrollListRows(HWND owner, float x, float y, float width, float height, SceneList& scene)
      : list_(LoadSkinImage(IDB_LIST_UP_NORMAL), LoadSkinImage(IDB_LIST_UP_HOVER), LoadSkinImage(IDB_LIST_DOWN_NORMAL),
              LoadSkinImage(IDB_LIST_DOWN_HOVER), nullptr, nullptr, LoadSkinImage(IDB_LAYER_VISIBLE_ICON),
              LoadSkinImage(IDB_LAYER_HIDDEN_ICON), LoadSkinImage(IDB_LAYER_ROW),
              LoadSkinImage(IDB_LAYER_ROW_HIGHLIGHTED), owner, x, y, width, height),
        scene_(scene) {
    list_.AttachScene(&scene_);
  }
  CImageControl* Control() override { return &list_; }
  void AddRow(const LayerRecord& layer) override {
    const std::wstring label = LayerLabel(layer);
    list_.AddLayerRow(label.c_str(), static_cast<int>(label.size() + 1), layer);
    // The row keeps the id the filters gave the layer, whatever the list would count.
    if (!scene_.empty()) {
      LayerRecord& row = scene_.front();
      row.Id = layer.Id;
      row.Visible = layer.Visible;
      row.Screen.Id = row.Image.Id = row.Text.Id = layer.Id;
    }
  }
  void RemoveRow(int32_t id, int32_t kind) override { list_.RemoveLayerRow(id, static_cast<LayerKind>(kind)); }
  void RenameRow(const std::wstring& label, int32_t id) override {
    list_.RenameLayerRow(label.c_str(), static_cast<int>(label.size() + 1), id);
  }
  void SelectRow(int32_t id, int32_t kind) override { list_.SelectLayerRow(id, static_cast<LayerKind>(kind)); }
  std::optional<LayerKey> SelectedLayer() override {
    LayerRecord selected;
    if (!list_.GetSelectedLayer(selected)) return std::nullopt;
    return LayerKey{selected.Id, selected.Kind};
  }
  void ScrollUp() override { list_.ScrollUp(); }
  void ScrollDown() override { list_.ScrollDown(); }
  void Clear() override { list_.ClearRows(); }
  void DrawDropMarker(Gdiplus::Graphics& graphics) override { list_.DrawDropMarker(graphics); }
  bool DropAfterLast() const override { return CImageScrollList::IsDropAfterLast(); }

 private:
  CImageScrollList list_;
  SceneList& scene_;
};

class PreviewWindowPane final : public CPreviewPane {
 public:
  explicit PreviewWindowPane(SceneList& scene) : scene_(scene) {}
  bool Create(CWnd* owner) override {
    if (!preview_.Create(owner)) return false;
    preview_.SetScene(&scene_);
    return true;
  }
  HWND Window() const override { return preview_.GetSafeHwnd(); }
  void AddRect(const LayerRect& placement, int32_t id, int32_t kind, int32_t visible) override {
    preview_.AddPreviewRect(placement, id, static_cast<LayerKind>(kind), visible);
  }
  void RemoveRect(int32_t id, int32_t kind) override { preview_.RemovePreviewRect(id, static_cast<LayerKind>(kind)); }
  void SelectRect(int32_t kind, int32_t id) override { preview_.SelectPreviewRect(static_cast<LayerKind>(kind), id); }
  void MoveRect(int32_t targetId, int32_t movedId, bool toBottom) override {
    preview_.MovePreviewRect(targetId, movedId, toBottom);
  }
  bool SetRectVisible(int32_t id, int32_t visible) override { return preview_.SetPreviewRectVisible(id, visible); }
  void Redraw() override { preview_.RedrawPreview(); }

 private:
  SceneList& scene_;
  CPreviewDlg preview_;
};

}  // namespace

std::unique_ptr<CLayerRows> MakeLayerRows(HWND owner, float x, float y, float width, float height,
                                          SceneList& scene) {
  return std::make_unique<ScrollListRows>(owner, x, y, width, height, scene);
}

std::unique_ptr<CPreviewPane> MakePreviewPane(SceneList& scene) { return std::make_unique<PreviewWindowPane>(scene); }

}  // namespace vexlo::mainwin
