// The camera layer: the frames the camera capture filter publishes, drawn stretched into
// the placement of the shared camera block, which is read afresh at every frame.

#include <windows.h>
#include <objidl.h>  // PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include "camera_view.h"
#include "capture_rules.h"
#include "named_objects.h"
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
  static void DrawPicture(const LayerDrawContext& context, const CameraLayerInfo& camera);
};

void CameraLayer::Draw(const LayerDrawContext& context, bool selected) {
  const CameraLayerInfo* camera = context.camera;
  if (!camera || camera->Active == 0) return;
  DrawPicture(context, *camera);
  DrawSelectionFrame(context, selected,
                     SelectionFrameRect(camera->Placement, kCameraFrameReferenceWidth,
                                        kCameraFrameReferenceHeight));
}

void CameraLayer::DrawPicture(const LayerDrawContext& context, const CameraLayerInfo& camera) {
  wchar_t name[256];
  CopyMappingName(camera.MappingName, name);
  const CameraPixels view = OpenCameraPixels(name);
  if (!view.pixels || !context.graphics) return;  // tried again at the next frame

  // The camera filter may rewrite the header at any time: one copy is checked and used.
  BITMAPINFO info{};
  info.bmiHeader = camera.Header;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  if (!CameraFrameFits(info.bmiHeader, view.bytes)) return;
  const LayerRect placement = camera.Placement;
  const Gdiplus::RectF target(placement.Left * context.width, placement.Top * context.height,
                              placement.Width * context.width, placement.Height * context.height);

  vexlo::MutexLock lock(context.canvasLock, INFINITE);
  Gdiplus::Bitmap picture(&info, const_cast<uint8_t*>(view.pixels));
  if (picture.GetLastStatus() == Gdiplus::Ok) context.graphics->DrawImage(&picture, target);
}

}  // namespace

std::unique_ptr<LayerContent> MakeCameraLayer() { return std::make_unique<CameraLayer>(); }

}  // namespace vcam
