#include "overlay_text.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "drawing_lock.h"
#include "overlay_rules.h"
#include "transparent_copy.h"

namespace vcam {

namespace {

// The record's face name with a terminating zero even when the field is full.
struct FaceName {
  explicit FaceName(const TextLayerInfo& record) {
    std::memcpy(name, record.FaceName, sizeof record.FaceName);
  }
  wchar_t name[41] = {};
};

}  // namespace

CTextLayer::CTextLayer(const TextLayerInfo& record, TextStripRenderer* renderer)
    : m_renderer(renderer) {
  TakeFlagsAndPlacement(record);
  // Set again when a strip is put in use.
  m_scroll = m_placement.Width;
  std::memcpy(m_text, record.Text, sizeof m_text);
  m_length = TextLengthUpToZero(m_text, 128);
  std::memcpy(m_face, FaceName(record).name, sizeof m_face);
  m_fontSize = record.FontSize;
  m_colour = record.Color;
  // Rendered while the studio still waits for the new layer's id, for the picture size
  // frames are composed at now.
  if (m_renderer) {
    const SIZE picture = m_renderer->PictureSize();
    if (picture.cx > 0 && picture.cy > 0) RequestStrip(picture.cx, picture.cy);
  }
}

CTextLayer::~CTextLayer() { ReleaseStrip(); }

void CTextLayer::TakeFlagsAndPlacement(const TextLayerInfo& record) {
  m_slow = record.Slow;
  m_fast = record.Fast;
  m_marquee = record.Marquee;
  m_placement = record.Placement;
}

void CTextLayer::Update(const TextLayerInfo& record) {
  TakeFlagsAndPlacement(record);
  m_scroll = m_placement.Left;
  m_colour = record.Color;
  std::memcpy(m_face, FaceName(record).name, sizeof m_face);
  m_fontSize = record.FontSize;

  const bool textChanged = std::memcmp(m_text, record.Text, sizeof m_text) != 0;
  if (textChanged) {
    std::memcpy(m_text, record.Text, sizeof m_text);
    m_length = ClampedTextLength(record.Length);
  }
  const bool looksChanged = std::memcmp(m_faceCache, record.FaceName, sizeof m_faceCache) != 0 ||
                            m_sizeCache != record.FontSize || m_colourCache != record.Color;
  std::memcpy(m_faceCache, record.FaceName, sizeof m_faceCache);
  m_sizeCache = record.FontSize;
  m_colourCache = record.Color;
  if (!textChanged && !looksChanged) return;
  ++m_lookVersion;
  if (!m_renderer) {
    ReleaseStrip();  // rendered again at the next frame
    return;
  }
  // The previous strip stays in use until this one is ready.
  const SIZE picture = m_renderer->PictureSize();
  if (picture.cx > 0 && picture.cy > 0) RequestStrip(picture.cx, picture.cy);
}

TextLook CTextLayer::Look() const {
  TextLook look;
  std::memcpy(look.text, m_text, sizeof m_text);
  look.length = m_length;
  std::memcpy(look.face, m_face, sizeof m_face);
  look.fontSize = m_fontSize;
  look.brushColour = m_colour;
  look.keyColour = m_colourCache;
  look.placement = m_placement;
  return look;
}

bool CTextLayer::RequestStrip(int32_t width, int32_t height) {
  return m_renderer && m_renderer->Request(m_mailbox, Look(), m_lookVersion, width, height);
}

void CTextLayer::ReleaseStrip() {
  m_strip.reset();
  m_stripVersion = 0;
  m_copier.Release();
}

void CTextLayer::UseStrip(std::shared_ptr<TextStrip> strip) {
  m_copier.Release();
  m_strip = std::move(strip);
  m_stripVersion = m_lookVersion;
  m_scroll = m_placement.Left;
}

void CTextLayer::BringStripUpToDate(const LayerDrawContext& context) {
  const auto fits = [&context](const TextStrip& strip) {
    return StripFitsPicture(strip.forWidth, strip.forHeight, context.width, context.height);
  };
  if (m_strip && m_stripVersion == m_lookVersion && fits(*m_strip)) return;
  if (m_renderer) {
    std::shared_ptr<TextStrip> ready;
    {
      const std::lock_guard<std::mutex> box(m_mailbox->lock);
      if (m_mailbox->ready && m_mailbox->wantedVersion == m_lookVersion &&
          fits(*m_mailbox->ready))
        ready = std::move(m_mailbox->ready);
    }
    if (ready) {
      UseStrip(std::move(ready));
      return;
    }
    if (RequestStrip(context.width, context.height)) {
      // Until it is ready: the previous strip while it fits this picture, else nothing.
      if (m_strip && !fits(*m_strip)) ReleaseStrip();
      return;
    }
  }
  CountStripRenderedWhileDrawing();
  UseStrip(RenderTextStrip(Look(), context.width, context.height));
}

void CTextLayer::CopyFromStrip(const LayerDrawContext& context, int32_t sourceX, int32_t width,
                               int32_t height, COLORREF key) {
  const int32_t x = FractionToPixels(m_placement.Left, context.width);
  const int32_t y = FractionToPixels(m_placement.Top, context.height);
  if (!context.canvasBits || context.canvasTopDown) {
    // Bits laid out other than the keyed copy writes them: through GDI's raster operations.
    m_copier.Copy(context.canvasDc, x, y, width, height, m_strip->dc.Dc(), sourceX, width,
                  height, key);
    return;
  }
  // The layers below must be in the bits before these are written.
  GdiFlush();
  KeyedCopy(DibPicture(m_strip->header, m_strip->bits), sourceX, 0,
            CanvasPixels{context.canvasBits, context.width, context.height}, x, y, width,
            height, key);
}

void CTextLayer::DrawPlain(const LayerDrawContext& context, COLORREF key) {
  // The strip holds the text only down to its own height: nothing below it is copied.
  const int32_t width = std::min<int32_t>(static_cast<int32_t>(m_strip->textWidth),
                                          m_strip->header.biWidth);
  const int32_t height = std::min<int32_t>(static_cast<int32_t>(m_strip->textHeight),
                                           m_strip->header.biHeight);
  CopyFromStrip(context, 0, width, height, key);
}

void CTextLayer::DrawMarquee(const LayerDrawContext& context, COLORREF key) {
  m_scroll = NextScrollPosition(m_scroll, m_placement.Left, MarqueeStep(m_slow, m_fast),
                                context.width, m_strip->textWidth);
  const int32_t sourceX = MarqueeSourceX(m_placement.Left, m_scroll, context.width);
  // Pictures wider than the strip was laid out for would reach past its end.
  const int32_t width = std::min<int32_t>(FractionToPixels(m_placement.Width, context.width),
                                          m_strip->header.biWidth - sourceX);
  const int32_t height = std::min<int32_t>(
      FractionToPixels(m_placement.Height, context.height), m_strip->header.biHeight);
  CopyFromStrip(context, sourceX, width, height, key);
}

void CTextLayer::Draw(const LayerDrawContext& context, bool selected) {
  if (!context.captureLock) return;  // the composer always hands its locks over
  LockRef captureLock = context.captureLock;
  std::lock_guard<LockRef> hold(captureLock);
  BringStripUpToDate(context);
  if (m_strip && m_strip->bits && context.canvasDc) {
    // The key of the look the strip was rendered with (a previous one until the new is ready).
    const COLORREF key = StripKeyColour(m_strip->keyColour);
    if (m_marquee) {
      DrawMarquee(context, key);
    } else {
      DrawPlain(context, key);
    }
  }
  DrawSelectionFrame(context, selected,
                     SelectionFrameRect(m_placement, context.width, context.height));
}

std::unique_ptr<LayerContent> MakeTextLayer(const TextLayerInfo& record,
                                            TextStripRenderer* renderer) {
  return std::make_unique<CTextLayer>(record, renderer);
}

}  // namespace vcam
