// Screen layers: a region of the primary screen copied into the canvas every frame, or the
// game picture over the whole canvas while the capture library delivers game frames.

#include <windows.h>
#include <vfw.h>

#include "capture_rules.h"
#include "mapped_bytes.h"
#include "named_objects.h"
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
  ~ScreenLayer() override;

  void Draw(const LayerDrawContext& context, bool selected) override;
  void SetPlacement(const LayerRect& placement) override { m_record.Placement = placement; }

 private:
  void DrawGamePicture(const LayerDrawContext& context);
  void DrawRegion(const LayerDrawContext& context, HDC screen, bool selected);
  void DrawScaled(const LayerDrawContext& context, HDC screen, const ScreenCopyPlan& plan);
  bool MakeCaptureBitmap(HDC screen, SIZE size);

  ScreenLayerInfo m_record;
  // The scaled copy's capture bitmap, made at the first scaled draw and kept (the record's
  // working fields hold no handles: they would not fit a 64-bit build).
  HDC m_captureDc = nullptr;
  HBITMAP m_captureBitmap = nullptr;
  HGDIOBJ m_originalBitmap = nullptr;
  BITMAPINFOHEADER m_captureHeader{};
  void* m_captureBits = nullptr;
  HDRAWDIB m_drawDib = nullptr;
};

ScreenLayer::~ScreenLayer() {
  if (m_drawDib) DrawDibClose(m_drawDib);
  if (m_captureDc && m_originalBitmap) SelectObject(m_captureDc, m_originalBitmap);
  if (m_captureBitmap) DeleteObject(m_captureBitmap);
  if (m_captureDc) DeleteDC(m_captureDc);
}

void ScreenLayer::Draw(const LayerDrawContext& context, bool selected) {
  if (ShowsGamePicture(sg_ProcStats.GameFramesArriving, sg_ProcStats.ShowDesktop)) {
    DrawGamePicture(context);
    return;
  }
  if (!context.canvasDc) return;
  HWND desktop = GetDesktopWindow();
  HDC screen = GetDC(desktop);
  if (!screen) return;
  {
    vexlo::MutexLock lock(context.captureLock, INFINITE);
    DrawRegion(context, screen, selected);
  }
  ReleaseDC(desktop, screen);
}

void ScreenLayer::DrawGamePicture(const LayerDrawContext& context) {
  if (!context.gameFrame || !context.gamePixels || !context.canvasBits) return;
  GameFrameSource source;
  source.pixels = context.gamePixels;
  source.bytes = BytesMappedFrom(context.gamePixels);
  source.width = context.gameFrame->Form.Width;
  source.height = context.gameFrame->Form.Height;
  source.bytesPerPixel = context.gameFrame->Form.BytesPerPixel;
  // The layers below were drawn through GDI: they must be in the bits before these are
  // overwritten, or a batched call would land on top of the game picture.
  GdiFlush();
  ConvertGameFrame(source, context.canvasBits, context.width, context.height);
}

void ScreenLayer::DrawRegion(const LayerDrawContext& context, HDC screen, bool selected) {
  const ScreenCopyPlan plan = PlanScreenCopy(m_record, context.width, context.height,
                                             context.screenWidth, context.screenHeight);
  if (CopiesPixelExact(m_record)) {
    BitBlt(context.canvasDc, plan.target.x, plan.target.y, plan.targetSize.cx,
           plan.targetSize.cy, screen, plan.source.x, plan.source.y, SRCCOPY);
  } else {
    DrawScaled(context, screen, plan);
  }
  DrawSelectionFrame(context, selected,
                     SelectionFrameRect(m_record.Placement, context.width, context.height));
}

void ScreenLayer::DrawScaled(const LayerDrawContext& context, HDC screen,
                             const ScreenCopyPlan& plan) {
  if (!m_captureBitmap && !MakeCaptureBitmap(screen, plan.captureSize)) return;
  if (!m_drawDib) m_drawDib = DrawDibOpen();
  if (!m_drawDib) return;
  const LONG w = m_captureHeader.biWidth;
  const LONG h = m_captureHeader.biHeight;
  BitBlt(m_captureDc, 0, 0, w, h, screen, plan.source.x, plan.source.y, SRCCOPY);
  GdiFlush();  // DrawDibDraw reads the bits directly
  DrawDibDraw(m_drawDib, context.canvasDc, plan.target.x, plan.target.y, plan.targetSize.cx,
              plan.targetSize.cy, &m_captureHeader, m_captureBits, 0, 0, w, h, 0);
}

bool ScreenLayer::MakeCaptureBitmap(HDC screen, SIZE size) {
  if (size.cx <= 0 || size.cy <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = size.cy;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(DibRowBytes(size.cx) * size_t(size.cy));
  HDC dc = CreateCompatibleDC(screen);
  if (!dc) return false;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    return false;
  }
  m_captureDc = dc;
  m_captureBitmap = bitmap;
  m_captureBits = bits;
  m_captureHeader = info.bmiHeader;
  m_originalBitmap = SelectObject(dc, bitmap);
  SetStretchBltMode(dc, HALFTONE);
  return true;
}

}  // namespace

std::unique_ptr<LayerContent> MakeScreenLayer(const ScreenLayerInfo& record) {
  return std::make_unique<ScreenLayer>(record);
}

}  // namespace vcam
