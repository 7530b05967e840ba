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

CTextLayer::CTextLayer(const TextLayerInfo& record) {
  TakeFlagsAndPlacement(record);
  // Set again when the strip is made.
  m_scroll = m_placement.Width;
  std::memcpy(m_text, record.Text, sizeof m_text);
  m_length = TextLengthUpToZero(m_text, 128);
  m_font = MakeTextFont(FaceName(record).name, static_cast<float>(record.FontSize));
  m_brush = MakeTextBrush(record.Color);
  m_format = std::make_unique<Gdiplus::StringFormat>(0, LANG_NEUTRAL);
}

CTextLayer::~CTextLayer() { ReleaseStrip(); }

void CTextLayer::TakeFlagsAndPlacement(const TextLayerInfo& record) {
  m_slow = record.Slow;
  m_fast = record.Fast;
  m_marquee = record.Marquee;
  m_placement = record.Placement;
}

void CTextLayer::UpdateText(const TextLayerInfo& record) {
  TakeFlagsAndPlacement(record);
  m_scroll = m_placement.Left;
  m_brush = MakeTextBrush(record.Color);
  const FaceName face(record);
  m_font = MakeTextFont(face.name, static_cast<float>(record.FontSize));

  const bool textChanged = std::memcmp(m_text, record.Text, sizeof m_text) != 0;
  if (textChanged) {
    std::memcpy(m_text, record.Text, sizeof m_text);
    m_length = ClampedTextLength(record.Length);
  }
  const bool looksChanged = std::memcmp(m_faceCache, record.FaceName, sizeof m_faceCache) != 0 ||
                            m_sizeCache != record.FontSize || m_colourCache != record.Color;
  if (textChanged || looksChanged) ReleaseStrip();
  std::memcpy(m_faceCache, record.FaceName, sizeof m_faceCache);
  m_sizeCache = record.FontSize;
  m_colourCache = record.Color;
}

void CTextLayer::ReleaseStrip() {
  m_strip.Reset();
  m_stripBits = nullptr;
  m_stripHeader = BITMAPINFOHEADER{};
  m_stripDone = false;
  m_copier.Release();
}

void CTextLayer::MakeStrip(const LayerDrawContext& context) {
  ReleaseStrip();
  m_stripDone = true;
  m_stripForWidth = context.width;
  m_stripForHeight = context.height;
  m_textWidth = 0.0f;
  m_textHeight = 0.0f;

  const float W = static_cast<float>(context.width);
  const float H = static_cast<float>(context.height);
  if (context.graphics && m_font && m_length > 0) {
    Gdiplus::RectF bounds;
    if (context.graphics->MeasureString(m_text, m_length, m_font.get(),
                                        Gdiplus::RectF(0.0f, 0.0f, W, H), &bounds) ==
        Gdiplus::Ok) {
      m_textWidth = bounds.Width;
      m_textHeight = bounds.Height;
    }
  }
  m_scroll = m_placement.Left;

  // An empty text, or one without a font, has no width: there is nothing to repeat.
  const int32_t copies = StripCopyCount(m_textWidth);
  if (copies <= 0) return;
  const int32_t stripWidth = StripWidth(copies, m_textWidth);
  const int32_t stripHeight = StripHeight(context.height, m_placement.Height);
  if (stripWidth <= 0 || stripHeight <= 0) return;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = stripWidth;
  info.bmiHeader.biHeight = stripHeight;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = m_strip.CreateDib(info);
  if (!bits) {
    ReleaseStrip();
    m_stripDone = true;
    return;
  }
  m_stripHeader = info.bmiHeader;
  m_stripBits = static_cast<BYTE*>(bits);
  SetStretchBltMode(m_strip.Dc(), HALFTONE);
  const size_t stride = (static_cast<size_t>(stripWidth) * 3 + 3) & ~size_t{3};
  std::memset(m_stripBits, StripBackgroundByte(m_colourCache), stride * stripHeight);

  {
    Gdiplus::Graphics strip(m_strip.Dc());
    for (int32_t i = 0; i < copies; ++i) {
      const Gdiplus::RectF at(static_cast<float>(i) * m_textWidth, 0.0f, W * m_placement.Width,
                              H * m_placement.Height);
      strip.DrawString(m_text, m_length, m_font.get(), at, m_format.get(), m_brush.get());
    }
  }
  GdiFlush();
}

void CTextLayer::CopyFromStrip(const LayerDrawContext& context, int32_t sourceX, int32_t width,
                               int32_t height, COLORREF key) {
  const int32_t x = FractionToPixels(m_placement.Left, context.width);
  const int32_t y = FractionToPixels(m_placement.Top, context.height);
  if (!context.canvasBits || context.canvasTopDown) {
    // Bits laid out other than the keyed copy writes them: through GDI's raster operations.
    m_copier.Copy(context.canvasDc, x, y, width, height, m_strip.Dc(), sourceX, width, height,
                  key);
    return;
  }
  // The layers below must be in the bits before these are written.
  GdiFlush();
  KeyedCopy(DibPicture(m_stripHeader, m_stripBits), sourceX, 0,
            CanvasPixels{context.canvasBits, context.width, context.height}, x, y, width,
            height, key);
}

void CTextLayer::DrawPlain(const LayerDrawContext& context, COLORREF key) {
  // The strip holds the text only down to its own height: nothing below it is copied.
  const int32_t width = std::min<int32_t>(static_cast<int32_t>(m_textWidth),
                                          m_stripHeader.biWidth);
  const int32_t height = std::min<int32_t>(static_cast<int32_t>(m_textHeight),
                                           m_stripHeader.biHeight);
  CopyFromStrip(context, 0, width, height, key);
}

void CTextLayer::DrawMarquee(const LayerDrawContext& context, COLORREF key) {
  m_scroll = NextScrollPosition(m_scroll, m_placement.Left, MarqueeStep(m_slow, m_fast),
                                context.width, m_textWidth);
  const int32_t sourceX = MarqueeSourceX(m_placement.Left, m_scroll, context.width);
  // Pictures wider than the strip was laid out for would reach past its end.
  const int32_t width = std::min<int32_t>(FractionToPixels(m_placement.Width, context.width),
                                          m_stripHeader.biWidth - sourceX);
  const int32_t height = std::min<int32_t>(
      FractionToPixels(m_placement.Height, context.height), m_stripHeader.biHeight);
  CopyFromStrip(context, sourceX, width, height, key);
}

void CTextLayer::Draw(const LayerDrawContext& context, bool selected) {
  if (!context.captureLock) return;  // the composer always hands its locks over
  LockRef captureLock = context.captureLock;
  std::lock_guard<LockRef> hold(captureLock);
  const COLORREF key = StripKeyColour(m_colourCache);
  if (m_stripDone && !StripFitsPicture(m_stripForWidth, m_stripForHeight, context.width,
                                       context.height)) {
    ReleaseStrip();
  }
  if (!m_stripDone) MakeStrip(context);
  if (m_strip && context.canvasDc) {
    if (m_marquee) {
      DrawMarquee(context, key);
    } else {
      DrawPlain(context, key);
    }
  }
  DrawSelectionFrame(context, selected,
                     SelectionFrameRect(m_placement, context.width, context.height));
}

std::unique_ptr<LayerContent> MakeTextLayer(const TextLayerInfo& record) {
  return std::make_unique<CTextLayer>(record);
}

}  // namespace vcam
