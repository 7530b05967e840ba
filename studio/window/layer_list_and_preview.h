#pragma once
// What the main window asks of the layer list (control 16) and of the preview window. The
// main window talks to both through these two interfaces only, so each comes from its own
// library: MakeLayerRows and MakePreviewPane pick the implementation.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "image_control.h"
#include "scene_records.h"

class CWnd;

namespace vexlo::mainwin {

struct LayerKey {
  int32_t id;
  int32_t kind;
};

class CLayerRows {
 public:
  virtual ~CLayerRows() = default;
  // The windowless control the main window hosts; owned by this object.
  virtual CImageControl* Control() = 0;
  // A row for LAYER at the top of the list, labelled by its kind.
  virtual void AddRow(const LayerRecord& layer) = 0;
  virtual void RemoveRow(int32_t id, int32_t kind) = 0;
  // Gives the row of layer ID its label (after a profile was read).
  virtual void RenameRow(const std::wstring& label, int32_t id) = 0;
  virtual void SelectRow(int32_t id, int32_t kind) = 0;
  virtual std::optional<LayerKey> SelectedLayer() = 0;
  virtual void ScrollUp() = 0;
  virtual void ScrollDown() = 0;
  virtual void Clear() = 0;
  virtual void DrawDropMarker(Gdiplus::Graphics& graphics) = 0;
  // Set by the list before it reports a move: the moved row goes below the last one.
  virtual bool DropAfterLast() const = 0;
};

std::unique_ptr<CLayerRows> MakeLayerRows(HWND owner, float x, float y, float width, float height,
                                          SceneList& scene);

class CPreviewPane {
 public:
  virtual ~CPreviewPane() = default;
  // Creates the preview window, hidden, owned by OWNER; false when it could not be made.
  virtual bool Create(CWnd* owner) = 0;
  virtual HWND Window() const = 0;
  virtual void AddRect(const LayerRect& placement, int32_t id, int32_t kind, int32_t visible) = 0;
  virtual void RemoveRect(int32_t id, int32_t kind) = 0;
  virtual void SelectRect(int32_t kind, int32_t id) = 0;
  virtual void MoveRect(int32_t targetId, int32_t movedId, bool toBottom) = 0;
  // Stores the flag in the rectangle of layer ID; false when there is none.
  virtual bool SetRectVisible(int32_t id, int32_t visible) = 0;
  virtual void Redraw() = 0;
};

std::unique_ptr<CPreviewPane> MakePreviewPane(SceneList& scene);

}  // namespace vexlo::mainwin
