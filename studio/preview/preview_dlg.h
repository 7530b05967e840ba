#pragma once
// CPreviewDlg, the live preview: a borderless popup (dialog 130) of 940 x 529 pixels owned by
// the main window. Every 33 ms it paints the picture the virtual camera composed last (the
// preview block), and it lets the user pick, move and resize layers with the mouse. Each step
// of a drag updates the layer's record in the scene list and sends it to the filters; a camera
// layer's placement goes to the shared camera block only.
//
// The main window, on its user-interface thread:
//
//   m_preview.Create(this);                       // hidden; GDI+ must be started already
//   m_preview.SetScene(&m_scene.Layers);          // the records a drag updates
//   ::SetWindowPos(m_preview, ...); ::ShowWindow(m_preview, SW_SHOWNOACTIVATE);
//   m_preview.AddPreviewRect(reply.Placement, id, LayerKind::Text, 1);  // after an add
//
// A press on a layer sends the preview pick message (wParam layer id, lParam LayerKind) to
// the owner. Commands go through the preview's own bounded sender and outbox (see
// placement_publisher.h): a busy or silent filter never holds the window for long.

#include "afx.h"
#include "command_channel.h"
#include "gdi.h"
#include "layer_records.h"
#include "named_objects.h"
#include "placement_publisher.h"
#include "preview_picture.h"
#include "preview_rects.h"
#include "scene_records.h"

#include <memory>

// What the preview shows over an empty scene, in the preview window only: the picture the
// camera composes (and every capture program receives) never carries it.
inline constexpr wchar_t kEmptySceneHint[] = L"Add a layer: Add \u2192 Screen, Camera, Image or Text";
// Drawn in one flat colour (no smoothing), so it can be told from the picture under it.
inline constexpr COLORREF kEmptySceneHintColour = RGB(0xC8, 0xCD, 0xD4);

class CPreviewDlg : public CDialogEx {
 public:
  CPreviewDlg();
  ~CPreviewDlg() override;

  // Creates the preview from dialog 130 as a hidden popup owned by OWNER (which receives the
  // pick message). False when the window could not be made.
  BOOL Create(CWnd* owner);

  // The scene list (topmost first) whose records a drag updates; null: none (screen, image
  // and text layers then move in the preview only). It must outlive the preview or be unset.
  void SetScene(vexlo::SceneList* layers) { m_scene = layers; }

  // Layer operations. Ids and kinds are the layer's; placements are fractions of the picture.
  void AddPreviewRect(const LayerRect& placement, int32_t id, LayerKind kind, int32_t visible);
  void RemovePreviewRect(int32_t id, LayerKind kind);
  // Every rectangle goes (new scene, or before a rebuild).
  void RemoveAllPreviewRects();
  // The layer list picked a layer: its rectangle is marked and SelectLayer goes to the filter.
  void SelectPreviewRect(LayerKind kind, int32_t id);
  // The layer list moved a layer: the rectangles follow and are renumbered (the caller sends
  // MoveLayer). TOBOTTOM is the layer list's drop-after-last flag.
  void MovePreviewRect(int32_t targetId, int32_t movedId, bool toBottom);
  // Stores the visible flag in the first rectangle with that id (the caller sends SetVisible
  // when this is true); false when no rectangle has that id. A hidden layer can still be
  // picked and dragged.
  bool SetPreviewRectVisible(int32_t id, int32_t visible);
  // Paints the current picture stretched over the whole preview, with the empty-scene hint
  // while there are no layers.
  void RedrawPreview();
  bool ShowsEmptySceneHint() const { return m_rects.empty(); }

  // What the preview holds, for the main window and tests.
  const vexlo::preview::PreviewRectList& Rects() const { return m_rects; }
  const vexlo::preview::PreviewRect* ActiveRect() const { return m_active; }
  const vexlo::preview::PreviewPicture& Picture() const { return m_picture; }
  vexlo::preview::PreviewSize Size() const { return m_size; }
  // The process's camera block (shared_blocks.h); null when it could not be made.
  CameraLayerInfo* CameraBlock() const;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Enter and Escape do not end the preview.
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  void OnTimer(UINT_PTR id);
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnCaptureChanged(CWnd* newCapture);
  void OnDestroy();

 private:
  enum class ShownCursor { None, Arrow, Cross };
  void ShowCursorOnce(ShownCursor cursor);
  void SetAllIdle();
  // The active rectangle stops following the pointer and the preview lets it go.
  void EndDrag();
  // One step of the drag to POINTER (client coordinates) for MESSAGE.
  void FollowWithActive(POINT pointer, UINT message);
  bool IsInsideClient(POINT point) const;
  void CursorFeedback(POINT pointer, UINT message);
  void PublishPlacement(const vexlo::preview::PreviewRect& rect);
  void Post(const vexlo::preview::OutgoingCommand& command);
  // Paints the picture (or black while there is none) into DC at the preview's size.
  void PaintPicture(HDC dc, const PreviewMemory* block);
  void PaintHint(HDC dc);

  vexlo::preview::PreviewRectList m_rects;
  vexlo::preview::PreviewRect* m_active = nullptr;
  POINT m_lastPointer{};
  vexlo::preview::PreviewSize m_size;
  vexlo::preview::PreviewPicture m_picture;
  std::unique_ptr<Gdiplus::Graphics> m_graphics;
  CLeaveTracker m_leave{TME_LEAVE | TME_HOVER, 1};
  HCURSOR m_crossCursor = nullptr;
  ShownCursor m_shownCursor = ShownCursor::None;
  HWND m_owner = nullptr;
  // The frame with the hint is put together here first, so the window never shows the
  // picture without it in between.
  vexlo::win::MemoryDc m_hintCanvas;
  vexlo::win::UniqueFont m_hintFont;

  vexlo::SceneList* m_scene = nullptr;
  vexlo::CommandSender m_sender;
  vexlo::preview::PreviewCommandOutbox m_outbox;

  DECLARE_MESSAGE_MAP()
};
