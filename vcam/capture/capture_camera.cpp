// The camera layer: the frames the camera capture filter publishes, drawn stretched into
// the placement of the shared camera block, which is read afresh at every frame.

#include <windows.h>

#include <cmath>
#include <mutex>

#include "camera_view.h"
#include "capture_rules.h"
#include "layer_checks.h"
#include "drawing_lock.h"
#include "picture_scaling.h"
#include "scene_layer.h"

namespace vcam {

namespace {

// The encoder captures at 1920 x 1080: the camera's selection frame is placed on that size.
inline constexpr int32_t kCameraFrameReferenceWidth = 1920;
inline constexpr int32_t kCameraFrameReferenceHeight = 1080;

class CameraLayer final : public LayerContent {
 public:
  void Draw(const LayerDrawContext& context, bool selected) override;

 private:
  void DrawPicture(const LayerDrawContext& context, const CameraLayerInfo& camera,
                   const LayerRect& placement);

  PictureScaler m_scaler;
};

void CameraLayer::Draw(const LayerDrawContext& context, bool selected) {
  const CameraLayerInfo* camera = context.camera;
  if (!camera || camera->Active == 0) return;
  // Any process may write the block at any time: one copy of the placement is checked
  // and used, and a placement that fails the check draws nothing this frame.
  const LayerRect placement = camera->Placement;
  if (vexlo::CheckRect(placement)) return;
  DrawPicture(context, *camera, placement);
  DrawSelectionFrame(context, selected,
                     SelectionFrameRect(placement, kCameraFrameReferenceWidth,
                                        kCameraFrameReferenceHeight));
}

void CameraLayer::DrawPicture(const LayerDrawContext& context, const CameraLayerInfo& camera,
                              const LayerRect& placement) {
  wchar_t name[256];
  CopyMappingName(camera.MappingName, name);
  const CameraPixels view = OpenCameraPixels(name);
  if (!view.pixels) return;  // tried again at the next frame

  // The camera filter may rewrite the header at any time: one copy is checked and used.
  BITMAPINFO info{};
  info.bmiHeader = camera.Header;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  if (!CameraFrameFits(info.bmiHeader, view.bytes)) return;
  if (!context.canvasBits || !context.canvasLock) return;
  // The placement in canvas pixels, edges rounded to the nearest pixel boundary.
  const auto edge = [](float fraction, int32_t size) {
    return static_cast<LONG>(std::lround(static_cast<double>(fraction) * size));
  };
  const RECT target{edge(placement.Left, context.width), edge(placement.Top, context.height),
                    edge(placement.Left + placement.Width, context.width),
                    edge(placement.Top + placement.Height, context.height)};

  LockRef canvasLock = context.canvasLock;
  std::lock_guard<LockRef> hold(canvasLock);
  GdiFlush();  // the layers below must be in the bits before these are written
  m_scaler.Draw(DibPicture(info.bmiHeader, view.pixels),
                CanvasPixels{context.canvasBits, context.width, context.height}, target);
}

}  // namespace

std::unique_ptr<LayerContent> MakeCameraLayer() { return std::make_unique<CameraLayer>(); }

}  // namespace vcam
