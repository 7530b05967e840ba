#pragma once
// CImageScrollList: the main window's layer list, a windowless control. One row per layer of
// the scene (topmost first) with an eye icon that switches the layer's visibility; a press
// selects, a double click opens, a drag moves a row to another place in the stacking order;
// two arrow buttons and a draggable thumb scroll the rows.
//
//   auto list = std::make_unique<CImageScrollList>(Skin(271), Skin(270), Skin(273), Skin(276),
//       nullptr, nullptr, Skin(266), Skin(269), Skin(268), Skin(267), m_hWnd, 132, 614, 218, 84);
//   list->AttachScene(&m_scene.Layers);   // the rows are the scene's layers
//   // UM_SKIN_CLICK 0x80000010 -> ScrollUp(), 0x40000010 -> ScrollDown();
//   // composition: list->Draw(g); ...; list->DrawDropMarker(g);

#include <memory>

#include "image_button.h"
#include "image_control.h"
#include "layer_list_messages.h"
#include "scene_records.h"
#include "scroll_rules.h"
#include "skin_image.h"

class CImageScrollList : public CImageControl {
 public:
  static constexpr int kUpButtonId = static_cast<int>(0x80000010u);
  static constexpr int kDownButtonId = 0x40000010;
  static constexpr Gdiplus::ARGB kThumbNormal = 0xFF5F0A0F;
  static constexpr Gdiplus::ARGB kThumbHover = 0xFFB40012;
  static constexpr Gdiplus::ARGB kThumbPressed = 0xFFFA0012;
  static constexpr Gdiplus::ARGB kDropMarkerColor = 0xFFFF0000;

  // The two unused pictures are accepted (and kept) for the sake of the skin's id list.
  CImageScrollList(SkinImagePtr upNormal, SkinImagePtr upHover, SkinImagePtr downNormal, SkinImagePtr downHover,
                   SkinImagePtr unused1, SkinImagePtr unused2, SkinImagePtr visibleIcon, SkinImagePtr hiddenIcon,
                   SkinImagePtr row, SkinImagePtr highlightedRow, HWND owner, float x, float y, float width,
                   float height);
  ~CImageScrollList() override;

  // The rows are the layers of scene (kept by the caller, which outlives the list); until a
  // scene is attached the list keeps its own. Rebuilds the rows.
  void AttachScene(vexlo::SceneList* scene);
  const vexlo::SceneList& Rows() const { return *m_pScene; }

  // Puts a row on top with id = top id + 1 (0 in an empty list), LAYER's kind and a copy of
  // LAYER's record of that kind (the other records stay zero). Answers the number of rows.
  int AddLayerRow(const wchar_t* name, int nameLength, const vexlo::LayerRecord& layer);
  // Removes the first row with that id and kind; an emptied list takes the cleared state.
  void RemoveLayerRow(int id, LayerKind kind);
  // Every row with that id gets the new name; answers the number of rows.
  int RenameLayerRow(const wchar_t* name, int nameLength, int id);
  // Exactly the rows with that id and kind are selected.
  void SelectLayerRow(int id, LayerKind kind);
  // A copy of the first selected row; false (destination untouched) when none is selected.
  bool GetSelectedLayer(vexlo::LayerRecord& destination) const;
  // No rows shown (the scene is not touched); the rows come back with the next rebuild.
  void ClearRows();
  void ScrollUp();
  void ScrollDown();

  int HandleMouse(UINT message, float x, float y) override;
  int ResetState() override;
  void Draw(Gdiplus::Graphics& graphics) override;
  // The drop marker, while a dragged row is over the view.
  void DrawDropMarker(Gdiplus::Graphics& graphics);

  // Whether the last drop (or the drop now being reported by UM_LAYER_MOVED) lands below the
  // last row rather than before its target. One layer list exists in the studio.
  static bool IsDropAfterLast();

  // For checks.
  const skin::ScrollListLayout& Layout() const { return m_layout; }
  float ScrollPosition() const { return m_scrollPosition; }
  float VisibleFractionNow() const { return m_visibleFraction; }
  skin::FloatRect ThumbRect() const { return m_thumb; }
  Gdiplus::ARGB ThumbColor() const { return m_thumbColor; }
  int HoverRow() const { return m_hoverRow; }
  bool IsRowDragPending() const { return m_rowDrag; }
  bool IsDropMarkerShown() const { return m_dropShown; }
  float ContentHeightNow() const { return m_contentHeight; }
  bool HasContentBitmap() const { return m_content != nullptr; }

 private:
  void RebuildContent();
  void SetThumbHeightFromFraction();
  void PlaceThumbFromScroll();
  void ScrollBy(int direction);
  void SetThumbColor(Gdiplus::ARGB color);
  bool ThumbColorIs(Gdiplus::ARGB color) const;
  float ContentYOf(float ownerY) const;
  void FinishRowDrag();
  int HandleViewPress(float cx, float cy);
  int HandleThumb(UINT message, float x, float y);
  void DrawRows();

  SkinImagePtr m_unused1, m_unused2, m_visibleIcon, m_hiddenIcon, m_row, m_highlightedRow;
  std::unique_ptr<CImageButton> m_upButton, m_downButton;
  skin::ScrollListLayout m_layout;

  vexlo::SceneList m_ownRows;
  vexlo::SceneList* m_pScene = &m_ownRows;
  vexlo::SceneList m_working;  // the copy a row drag operates on

  std::unique_ptr<Gdiplus::Bitmap> m_content;
  std::unique_ptr<Gdiplus::Graphics> m_contentGraphics;
  float m_contentHeight = 0;
  float m_visibleFraction = 1;
  float m_scrollPosition = 0;
  skin::FloatRect m_thumb;
  Gdiplus::ARGB m_thumbColor = kThumbNormal;
  int m_hoverRow = -1;
  std::unique_ptr<Gdiplus::Font> m_font;
  Gdiplus::SolidBrush m_brush{Gdiplus::Color(0xFFFFFFFF)};

  bool m_rowDrag = false;  // a row drag is in progress (it may outlive a release outside)
  bool m_dropShown = false;
  int m_dragSource = -1;   // index in the working list
  skin::DropTarget m_dropTarget;
  bool m_thumbDragging = false;
  float m_lastX = 0, m_lastY = 0;
};
