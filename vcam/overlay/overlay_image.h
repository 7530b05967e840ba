#pragma once
// An image layer: a picture file decoded once, on black, at most at the 1920 x 1080 reference
// size (a layer is never shown larger), scaled while it is decoded. That copy is stretched
// into the placement once the layer has been resized (and kept stretched while the size
// stays); a copy pre-scaled to the layer's place on the reference picture is copied pixel
// for pixel while the layer keeps its size.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "gdi.h"
#include "picture_decoder.h"
#include "picture_scaling.h"
#include "scene_layer.h"

namespace vcam {

class CImageLayer : public LayerContent {
 public:
  explicit CImageLayer(const ImageLayerInfo& record);

  void Draw(const LayerDrawContext& context, bool selected) override;
  void SetPlacement(const LayerRect& placement) override { m_placement = placement; }

  // True when the picture file could be decoded.
  bool Decoded() const { return !m_decoded.rows.empty(); }
  // The size of the one decoded copy kept (0 x 0 when there is none).
  SIZE DecodedSize() const { return SIZE{m_decoded.width, m_decoded.height}; }

 private:
  PictureView DecodedView() const;
  void DrawPixelExact(const LayerDrawContext& context) const;
  void DrawScaled(const LayerDrawContext& context);
  bool MakeScaledCopy(HDC canvas, SIZE size);

  vexlo::win::MemoryDc m_prescaled;  // 24-bit DIB section, none for a zero size
  SIZE m_prescaledSize{};
  vexlo::picture::DecodedPicture m_decoded;  // 24-bit top-down rows, at most 1920 x 1080
  // The full-size picture stretched to the last drawn size: a frame costs one BitBlt until
  // the size changes.
  vexlo::win::MemoryDc m_scaled;
  SIZE m_scaledSize{};
  LayerRect m_placement{};
  float m_addedWidth = 0.0f;
  float m_addedHeight = 0.0f;
};

}  // namespace vcam
