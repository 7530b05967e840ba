#pragma once
// An image layer: a picture file decoded once, kept as a copy pre-scaled to the layer's
// place on the 1920 x 1080 reference picture (copied pixel for pixel while the layer keeps
// its size) and as a full-size copy (stretched once the layer has been resized).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "scene_layer.h"

namespace vcam {

class CImageLayer : public LayerContent {
 public:
  explicit CImageLayer(const ImageLayerInfo& record);
  ~CImageLayer() override;
  CImageLayer(const CImageLayer&) = delete;
  CImageLayer& operator=(const CImageLayer&) = delete;

  void Draw(const LayerDrawContext& context, bool selected) override;
  void SetPlacement(const LayerRect& placement) override { m_placement = placement; }

  // True when the picture file could be decoded.
  bool Decoded() const { return !m_fullSize.empty(); }

 private:
  void DrawPixelExact(const LayerDrawContext& context) const;
  void DrawScaled(const LayerDrawContext& context);
  bool MakeScaledCopy(HDC canvas, int32_t width, int32_t height);
  void ReleaseScaledCopy();

  HBITMAP m_prescaled = nullptr;  // 32-bit top-down DIB section, none for a zero size
  SIZE m_prescaledSize{};
  std::vector<uint8_t> m_fullSize;  // packed DIB: header, colour table if any, bits
  const BYTE* m_fullSizeBits = nullptr;
  // The full-size copy as DrawDib stretched it to the last drawn size, in the canvas's
  // format: the picture never changes, so a frame costs one BitBlt until the size does.
  HDC m_scaledDc = nullptr;
  HBITMAP m_scaledBitmap = nullptr;
  HGDIOBJ m_scaledOriginal = nullptr;
  SIZE m_scaledSize{};
  LayerRect m_placement{};
  float m_addedWidth = 0.0f;
  float m_addedHeight = 0.0f;
};

}  // namespace vcam
