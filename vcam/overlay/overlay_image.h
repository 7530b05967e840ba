#pragma once
// An image layer: a picture file decoded once into 32-bit pixels on black, kept at its own
// size (stretched into the placement once the layer has been resized, and kept stretched
// while the size stays) and as a copy pre-scaled to the layer's place on the 1920 x 1080
// reference picture (copied pixel for pixel while the layer keeps its size).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi.h"
#include "picture_scaling.h"
#include "scene_layer.h"

namespace vcam {

class CImageLayer : public LayerContent {
 public:
  explicit CImageLayer(const ImageLayerInfo& record);

  void Draw(const LayerDrawContext& context, bool selected) override;
  void SetPlacement(const LayerRect& placement) override { m_placement = placement; }

  // True when the picture file could be decoded.
  bool Decoded() const { return !m_fullSize.empty(); }

 private:
  PictureView FullSize() const;
  void DrawPixelExact(const LayerDrawContext& context) const;
  void DrawScaled(const LayerDrawContext& context);
  bool MakeScaledCopy(HDC canvas, SIZE size);

  vexlo::win::MemoryDc m_prescaled;  // 24-bit DIB section, none for a zero size
  SIZE m_prescaledSize{};
  std::vector<uint8_t> m_fullSize;  // 32-bit top-down rows of the whole picture
  SIZE m_fullSizeSize{};
  // The full-size picture stretched to the last drawn size: a frame costs one BitBlt until
  // the size changes.
  vexlo::win::MemoryDc m_scaled;
  SIZE m_scaledSize{};
  PictureScaler m_scaler;
  LayerRect m_placement{};
  float m_addedWidth = 0.0f;
  float m_addedHeight = 0.0f;
};

}  // namespace vcam
