#pragma once
// A text layer: plain text or a marquee, rendered once into a strip of repeated copies and
// laid over the picture with a colour-keyed copy every frame.
//
// With a renderer (the composer's layers) the strip is rendered on the renderer's thread:
// asked for when the layer is made or its look changes, and when frames come at a size the
// strip was not made for. A frame draws the layer from the newest strip made for its size;
// until the first one is ready the layer shows nothing, and after a change of text, face,
// size or colour it shows its previous strip until the new one is ready. Without a
// renderer the layer renders its strip itself, at the first frame after a change.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "gdi.h"
#include "overlay_gdi.h"
#include "scene_layer.h"
#include "text_strip.h"
#include "transparent_copy.h"

namespace vcam {

class CTextLayer : public RecordUpdatedContent<TextLayerInfo> {
 public:
  // RENDERER (may be null) must outlive the layer.
  explicit CTextLayer(const TextLayerInfo& record, TextStripRenderer* renderer = nullptr);
  ~CTextLayer() override;
  CTextLayer(const CTextLayer&) = delete;
  CTextLayer& operator=(const CTextLayer&) = delete;

  void Draw(const LayerDrawContext& context, bool selected) override;
  void Update(const TextLayerInfo& record) override;

  // State a test can look at.
  float TextWidth() const { return m_strip ? m_strip->textWidth : 0.0f; }
  float TextHeight() const { return m_strip ? m_strip->textHeight : 0.0f; }
  float ScrollPosition() const { return m_scroll; }
  HDC StripDc() const { return m_strip ? m_strip->dc.Dc() : nullptr; }
  const BYTE* StripBits() const { return m_strip ? m_strip->bits : nullptr; }
  SIZE StripSize() const {
    return m_strip ? SIZE{m_strip->header.biWidth, m_strip->header.biHeight} : SIZE{0, 0};
  }

 private:
  void TakeFlagsAndPlacement(const TextLayerInfo& record);
  // The look the next strip is rendered from.
  TextLook Look() const;
  // Has the renderer render the current look at width x height; false without one.
  bool RequestStrip(int32_t width, int32_t height);
  // Makes the strip the frame draws from for the context's picture size: the renderer's
  // newest, else (without a renderer) one rendered here.
  void BringStripUpToDate(const LayerDrawContext& context);
  // Puts STRIP in use; the scroll position starts again at the placement's left.
  void UseStrip(std::shared_ptr<TextStrip> strip);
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
  wchar_t m_face[41] = {};
  int32_t m_fontSize = 0;
  COLORREF m_colour = 0;
  wchar_t m_faceCache[40] = {};
  int32_t m_sizeCache = 0;
  COLORREF m_colourCache = 0;

  TextStripRenderer* const m_renderer;
  // Counts the changes of the look: a strip is of the version it was asked for with.
  uint64_t m_lookVersion = 1;
  const std::shared_ptr<StripMailbox> m_mailbox = std::make_shared<StripMailbox>();
  // The strip frames draw from (or the finding that there is nothing to draw), with the
  // look version it shows.
  std::shared_ptr<TextStrip> m_strip;
  uint64_t m_stripVersion = 0;
  TransparentCopier m_copier;  // its bitmaps go with the strip
};

// A text layer whose strips RENDERER renders (null: the layer renders them itself).
std::unique_ptr<LayerContent> MakeTextLayer(const TextLayerInfo& record,
                                            TextStripRenderer* renderer);

}  // namespace vcam
