#pragma once
// One layer of the filter's scene, and what each kind of layer offers the composer.
//
// The composer owns the scene (a list, front = top of the picture), the locks and the canvas;
// each kind of layer keeps its own state and drawing behind LayerContent:
//   screen layers and the camera layer  capture_*.cpp   (pictures from outside the filter)
//   text and image layers               overlay_*.cpp   (drawn by the filter itself)
// The composer calls Draw once per frame for every visible layer, bottom to top, from a list
// of the layers it took under SceneLock and draws without it; a kind takes CaptureLock or
// CanvasLock inside Draw as its drawing needs, and the commands that change a layer's content
// take the same lock (see filter_scene.h).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing_lock.h"
#include "layer_records.h"
#include "video_frame.h"

namespace Gdiplus {
class Graphics;
}

namespace vcam {

// What a layer's drawing needs for one frame.
struct LayerDrawContext {
  HDC canvasDc = nullptr;                 // the canvas's memory DC, DIB section selected
  Gdiplus::Graphics* graphics = nullptr;  // GDI+ on canvasDc
  BYTE* canvasBits = nullptr;             // bottom-up 24-bit rows, each padded to 4 bytes
  bool canvasTopDown = false;             // a format with a negative height: rows top-down
  int32_t width = 0;                      // W
  int32_t height = 0;                     // H
  int32_t screenWidth = 0;                // SW, primary screen
  int32_t screenHeight = 0;               // SH
  LockRef captureLock;                    // the composer's own locks
  LockRef canvasLock;
  HPEN selectionPen = nullptr;            // 5 px red
  bool selectionShown = false;            // selection frames are drawn only while set
  // Shared views; any may be null when it could not be had.
  const GameFrameInfo* gameFrame = nullptr;
  const uint8_t* gamePixels = nullptr;
  CameraLayerInfo* camera = nullptr;
};

// The rectangle of a selection frame: placement fractions mapped onto refWidth x refHeight,
// truncated as the frame is drawn.
RECT SelectionFrameRect(const LayerRect& placement, int32_t refWidth, int32_t refHeight);
// Draws the frame when the layer is selected and selection frames are shown.
void DrawSelectionFrame(const LayerDrawContext& context, bool selected, const RECT& frame);

class LayerContent {
 public:
  virtual ~LayerContent() = default;
  virtual void Draw(const LayerDrawContext& context, bool selected) = 0;
  // An update command that carries only a placement (UpdateScreen, UpdateImage): the new
  // placement (fractions of W and H).
  virtual void SetPlacement(const LayerRect&) {}
  // An update command that carries the kind's whole record (its row's updateCarriesRecord,
  // layer_kinds.h): RECORD is of the layer's own kind, checked. Kinds take it through
  // RecordUpdatedContent.
  virtual void UpdateRecord(const void* record) { (void)record; }
};

// The content of a kind whose update command carries its whole RECORD (a text layer).
template <class Record>
class RecordUpdatedContent : public LayerContent {
 public:
  virtual void Update(const Record& record) = 0;
  void UpdateRecord(const void* record) final { Update(*static_cast<const Record*>(record)); }
};

struct SceneLayer {
  int32_t Id = 0;
  int32_t Visible = 1;
  int32_t Selected = 0;
  LayerKind Kind = LayerKind::Screen;
  // Null for a kind the filter does not draw. Shared with the frame being drawn: a layer
  // removed meanwhile keeps its content until that frame is done with it.
  std::shared_ptr<LayerContent> Content;
};

// One layer as a frame draws it: taken from the scene under SceneLock, drawn without it.
struct LayerToDraw {
  std::shared_ptr<LayerContent> content;
  bool selected = false;
};
using DrawList = std::vector<LayerToDraw>;

// Draws the list's layers in its order (bottom to top), each under its own drawing lock.
void DrawLayerList(const DrawList& list, const LayerDrawContext& context);

// The kinds' constructors. Each returns the content for a new layer of its kind (the text
// layer's, MakeTextLayer, is in overlay_text.h: it takes the composer's strip renderer).
std::unique_ptr<LayerContent> MakeScreenLayer(const ScreenLayerInfo& record);
std::unique_ptr<LayerContent> MakeCameraLayer();
std::unique_ptr<LayerContent> MakeImageLayer(const ImageLayerInfo& record);

// Direct3D probes of the capture sources, run once by the composer's start-up with the
// loaded "d3d9" and "dxgi" modules: they publish the presentation methods' offsets in the
// capture library's shared state. True when the offsets were published.
bool ProbeDirect3D9(HMODULE d3d9);
bool ProbeDxgi(HMODULE dxgi);

}  // namespace vcam
