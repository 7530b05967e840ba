#pragma once
// A text layer: plain text or a marquee, rendered once into a strip of repeated copies and
// laid over the picture with a colour-keyed copy every frame.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "gdi.h"
#include "overlay_gdi.h"
#include "scene_layer.h"
#include "transparent_copy.h"

namespace vcam {

class CTextLayer : public LayerContent {
 public:
  explicit CTextLayer(const TextLayerInfo& record);
  ~CTextLayer() override;
  CTextLayer(const CTextLayer&) = delete;
  CTextLayer& operator=(const CTextLayer&) = delete;

  void Draw(const LayerDrawContext& context, bool selected) override;
  void UpdateText(const TextLayerInfo& record) override;

  // State a test can look at.
  float TextWidth() const { return m_textWidth; }
  float TextHeight() const { return m_textHeight; }
  float ScrollPosition() const { return m_scroll; }
  HDC StripDc() const { return m_strip.Dc(); }
  const BYTE* StripBits() const { return m_stripBits; }
  SIZE StripSize() const { return SIZE{m_stripHeader.biWidth, m_stripHeader.biHeight}; }

 private:
  void TakeFlagsAndPlacement(const TextLayerInfo& record);
  // Measures the text and renders the strip for the context's picture size. Leaves no
  // strip for a text without width.
  void MakeStrip(const LayerDrawContext& context);
  void ReleaseStrip();
  void DrawPlain(const LayerDrawContext& context, COLORREF key);
  void DrawMarquee(const LayerDrawContext& context, COLORREF key);
  // Lays WIDTH x HEIGHT of the strip from SOURCEX on over the placement's top-left corner,
  // the key colour transparent.
  void CopyFromStrip(const LayerDrawContext& context, int32_t sourceX, int32_t width,
                     int32_t height, COLORREF key);

  int32_t m_slow = 0;
  int32_t m_marquee = 0;
  int32_t m_fast = 0;
  wchar_t m_text[128] = {};
  int32_t m_length = 0;
  LayerRect m_placement{};
  float m_scroll = 0.0f;
  std::unique_ptr<Gdiplus::Font> m_font;
  std::unique_ptr<Gdiplus::Brush> m_brush;
  std::unique_ptr<Gdiplus::StringFormat> m_format;
  wchar_t m_faceCache[40] = {};
  int32_t m_sizeCache = 0;
  COLORREF m_colourCache = 0;

  vexlo::win::MemoryDc m_strip;
  BITMAPINFOHEADER m_stripHeader{};
  BYTE* m_stripBits = nullptr;
  float m_textWidth = 0.0f;
  float m_textHeight = 0.0f;
  // The picture size the strip (or the finding that there is nothing to draw) was made for.
  bool m_stripDone = false;
  TransparentCopier m_copier;  // its bitmaps go with the strip
  int32_t m_stripForWidth = 0;
  int32_t m_stripForHeight = 0;
};

}  // namespace vcam
