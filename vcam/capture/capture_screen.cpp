// Screen layers: a region of the primary screen copied into the canvas every frame, or the
// game picture over the whole canvas while the capture library delivers game frames.

#include <windows.h>

#include <mutex>

#include "capture_rules.h"
#include "gdi.h"
#include "mapped_bytes.h"
#include "drawing_lock.h"
#include "game_frame_sync.h"
#include "picture_scaling.h"
#include "scene_layer.h"
#include "zelt.h"

namespace vcam {

namespace {

class ScreenLayer final : public LayerContent {
 public:
  explicit ScreenLayer(const ScreenLayerInfo& record) : m_record(record) {
    m_record.AddedWidth = record.Placement.Width;
    m_record.AddedHeight = record.Placement.Height;
  }

  void Draw(const LayerDrawContext& context, bool selected) override;
  void SetPlacement(const LayerRect& placement) override { m_record.Placement = placement; }

 private:
  bool DrawGamePicture(const LayerDrawContext& context);
  void DrawRegion(const LayerDrawContext& context, HDC screen, bool selected);
  void DrawScaled(const LayerDrawContext& context, HDC screen, const ScreenCopyPlan& plan);
  bool MakeCaptureBitmap(HDC screen, SIZE size);

  ScreenLayerInfo m_record;
  // The scaled copy's capture bitmap, made at the first scaled draw and kept (the record's
  // working fields hold no handles: they would not fit a 64-bit build).
  vexlo::win::MemoryDc m_capture;
  BITMAPINFOHEADER m_captureHeader{};
  void* m_captureBits = nullptr;
  PictureScaler m_scaler;
};

void ScreenLayer::Draw(const LayerDrawContext& context, bool selected) {
  if (ShowsGamePicture(sg_ProcStats.GameFramesArriving, sg_ProcStats.ShowDesktop) &&
      DrawGamePicture(context)) {
    return;
  }
  if (!context.canvasDc) return;
  if (!context.captureLock) return;  // the composer always hands its locks over
  vexlo::win::WindowDc screen(GetDesktopWindow());
  if (!screen) return;
  LockRef captureLock = context.captureLock;
  std::lock_guard<LockRef> hold(captureLock);
  DrawRegion(context, screen.Get(), selected);
}

// The newest whole game frame, copied out of the shared pixels: the game writes them while
// the camera reads, and the copy is kept only when no write happened meanwhile. Shared by
// every screen layer of the process, so a frame is copied once however many show it.
struct GameFrameCache {
  std::mutex lock;
  const uint8_t* pixels = nullptr;  // the shared pixels the copy came from
  zelt::FrameCopy copy;
};
GameFrameCache& TheGameFrameCache() {
  static GameFrameCache cache;
  return cache;
}

bool ScreenLayer::DrawGamePicture(const LayerDrawContext& context) {
  if (!context.gamePixels || !context.canvasBits) return true;
  const size_t bytes = BytesMappedFrom(context.gamePixels);
  const auto* header =
      reinterpret_cast<const GamePixelHeader*>(context.gamePixels - sizeof(GamePixelHeader));
  // A game whose frames stopped (it exited or crashed before anyone cleared the statistics)
  // gives the layer back to the desktop.
  if (!zelt::FrameIsFresh(*header, GetTickCount())) return false;
  GameFrameCache& cache = TheGameFrameCache();
  std::lock_guard<std::mutex> hold(cache.lock);
  if (cache.pixels != context.gamePixels) {
    cache.copy = zelt::FrameCopy{};
    cache.pixels = context.gamePixels;
  }
  // A frame that is being written now is shown as it was last read whole; a frame that does
  // not fit the pixels draws nothing.
  if (zelt::ReadFrame(*header, context.gamePixels, bytes, &cache.copy) == zelt::FrameRead::Invalid)
    return true;
  if (cache.copy.pixels.empty()) return true;
  GameFrameSource source;
  source.pixels = cache.copy.pixels.data();
  source.bytes = cache.copy.pixels.size();
  source.width = cache.copy.form.width;
  source.height = cache.copy.form.height;
  source.bytesPerPixel = cache.copy.form.bytesPerPixel;
  // The layers below were drawn through GDI: they must be in the bits before these are
  // overwritten, or a batched call would land on top of the game picture.
  GdiFlush();
  ConvertGameFrame(source, context.canvasBits, context.width, context.height);
  return true;
}

void ScreenLayer::DrawRegion(const LayerDrawContext& context, HDC screen, bool selected) {
  const ScreenCopyPlan plan = PlanScreenCopy(m_record, context.width, context.height,
                                             context.screenWidth, context.screenHeight);
  if (ChooseScreenCopy(m_record, context.width, context.height, context.screenWidth,
                       context.screenHeight) == ScreenCopyKind::Exact) {
    const ScreenCopyPlan exact = ClipExactCopy(plan, context.width, context.height);
    if (exact.targetSize.cx > 0 && exact.targetSize.cy > 0) {
      BitBlt(context.canvasDc, exact.target.x, exact.target.y, exact.targetSize.cx,
             exact.targetSize.cy, screen, exact.source.x, exact.source.y, SRCCOPY);
    }
  } else {
    DrawScaled(context, screen, plan);
  }
  DrawSelectionFrame(context, selected,
                     SelectionFrameRect(m_record.Placement, context.width, context.height));
}

void ScreenLayer::DrawScaled(const LayerDrawContext& context, HDC screen,
                             const ScreenCopyPlan& plan) {
  if (!context.canvasBits) return;
  if (!m_capture && !MakeCaptureBitmap(screen, plan.captureSize)) return;
  const LONG w = m_captureHeader.biWidth;
  const LONG h = m_captureHeader.biHeight;
  BitBlt(m_capture.Dc(), 0, 0, w, h, screen, plan.source.x, plan.source.y, SRCCOPY);
  // The capture is read from its bits, and the canvas written in its bits: GDI's batched
  // calls on both must have landed.
  GdiFlush();
  const RECT target{plan.target.x, plan.target.y, plan.target.x + plan.targetSize.cx,
                    plan.target.y + plan.targetSize.cy};
  m_scaler.Draw(DibPicture(m_captureHeader, m_captureBits),
                CanvasPixels{context.canvasBits, context.width, context.height}, target);
}

bool ScreenLayer::MakeCaptureBitmap(HDC screen, SIZE size) {
  if (size.cx <= 0 || size.cy <= 0) return false;
  BITMAPINFO info = vexlo::win::DibInfo(size.cx, size.cy, 24);  // bottom-up
  info.bmiHeader.biSizeImage = static_cast<DWORD>(DibRowBytes(size.cx) * size_t(size.cy));
  m_captureBits = m_capture.CreateDib(info, screen);
  if (!m_captureBits) return false;
  m_captureHeader = info.bmiHeader;
  return true;
}

}  // namespace

std::unique_ptr<LayerContent> MakeScreenLayer(const ScreenLayerInfo& record) {
  return std::make_unique<ScreenLayer>(record);
}

}  // namespace vcam
