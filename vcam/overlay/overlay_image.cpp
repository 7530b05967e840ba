#include "overlay_image.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "drawing_lock.h"
#include "gdi.h"
#include "overlay_rules.h"

namespace vcam {

namespace {

// A 24-bit bottom-up DIB of SIZE, laid out as the canvas.
BITMAPINFO CanvasLikeInfo(SIZE size) { return vexlo::win::DibInfo(size.cx, size.cy, 24); }

// Stretches the decoded copy into a canvas-like DIB. The scaler's working buffers go with it:
// copies are made once per size, so the layer keeps none between them.
void StretchInto(const PictureView& picture, uint8_t* bits, SIZE size) {
  PictureScaler scaler;
  scaler.Draw(picture, CanvasPixels{bits, size.cx, size.cy}, RECT{0, 0, size.cx, size.cy});
}

}  // namespace

CImageLayer::CImageLayer(const ImageLayerInfo& record)
    : m_placement(record.Placement),
      m_addedWidth(record.Placement.Width),
      m_addedHeight(record.Placement.Height) {
  wchar_t path[kMaxPathChars + 1] = {};
  std::memcpy(path, record.Path, sizeof record.Path);
  // Decoded once, into pixels of our own: the file is not held open while the layer lives.
  m_decoded = vexlo::picture::DecodePicture(path, SIZE{kReferenceWidth, kReferenceHeight});
  // An unreadable picture: the layer draws nothing but its selection frame.
  if (!Decoded()) return;
  const SIZE prescaled = PrescaledSize(m_placement.Width, m_placement.Height);
  if (prescaled.cx <= 0 || prescaled.cy <= 0) return;
  auto* bits = static_cast<uint8_t*>(m_prescaled.CreateDib(CanvasLikeInfo(prescaled)));
  if (!bits) return;
  StretchInto(DecodedView(), bits, prescaled);
  m_prescaledSize = prescaled;
}

PictureView CImageLayer::DecodedView() const {
  PictureView view;
  view.topRow = m_decoded.rows.data();
  view.stride = m_decoded.Stride();
  view.width = m_decoded.width;
  view.height = m_decoded.height;
  view.bytesPerPixel = 3;
  return view;
}

void CImageLayer::DrawPixelExact(const LayerDrawContext& context) const {
  if (!m_prescaled) return;
  // At pictures larger than the reference the placement reaches past the copy: only the
  // copy itself is drawn.
  const int32_t width = std::min<int32_t>(FractionToPixels(m_placement.Width, context.width),
                                          m_prescaledSize.cx);
  const int32_t height = std::min<int32_t>(
      FractionToPixels(m_placement.Height, context.height), m_prescaledSize.cy);
  if (width <= 0 || height <= 0) return;
  BitBlt(context.canvasDc, FractionToPixels(m_placement.Left, context.width),
         FractionToPixels(m_placement.Top, context.height), width, height, m_prescaled.Dc(), 0,
         0, SRCCOPY);
}

bool CImageLayer::MakeScaledCopy(HDC canvas, SIZE size) {
  m_scaled.Reset();
  m_scaledSize = SIZE{0, 0};
  auto* bits = static_cast<uint8_t*>(m_scaled.CreateDib(CanvasLikeInfo(size), canvas));
  if (!bits) return false;
  StretchInto(DecodedView(), bits, size);
  m_scaledSize = size;
  return true;
}

void CImageLayer::DrawScaled(const LayerDrawContext& context) {
  if (!Decoded()) return;
  const SIZE size{FractionToPixels(m_placement.Width, context.width),
                  FractionToPixels(m_placement.Height, context.height)};
  if (size.cx <= 0 || size.cy <= 0) return;
  // The picture never changes: it is stretched again only when the size does.
  if ((!m_scaled || m_scaledSize.cx != size.cx || m_scaledSize.cy != size.cy) &&
      !MakeScaledCopy(context.canvasDc, size))
    return;
  BitBlt(context.canvasDc, FractionToPixels(m_placement.Left, context.width),
         FractionToPixels(m_placement.Top, context.height), size.cx, size.cy, m_scaled.Dc(), 0,
         0, SRCCOPY);
}

void CImageLayer::Draw(const LayerDrawContext& context, bool selected) {
  if (!context.captureLock) return;  // the composer always hands its locks over
  LockRef captureLock = context.captureLock;
  std::lock_guard<LockRef> hold(captureLock);
  if (context.canvasDc) {
    if (ImageKeepsAddedSize(m_placement.Width, m_placement.Height, m_addedWidth,
                            m_addedHeight)) {
      DrawPixelExact(context);
    } else {
      DrawScaled(context);
    }
  }
  DrawSelectionFrame(context, selected,
                     SelectionFrameRect(m_placement, context.width, context.height));
}

std::unique_ptr<LayerContent> MakeImageLayer(const ImageLayerInfo& record) {
  return std::make_unique<CImageLayer>(record);
}

}  // namespace vcam
