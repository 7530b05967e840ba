#include "overlay_rules.h"

#include <cmath>

namespace vcam {

uint32_t TextArgb(COLORREF colour) {
  return (kTextAlpha << 24) | (uint32_t{GetRValue(colour)} << 16) |
         (uint32_t{GetGValue(colour)} << 8) | uint32_t{GetBValue(colour)};
}

COLORREF StripKeyColour(COLORREF colourCache) {
  return colourCache == 0 ? RGB(100, 100, 100) : RGB(0, 0, 0);
}

uint8_t StripBackgroundByte(COLORREF colourCache) { return colourCache == 0 ? 100 : 0; }

int32_t StripCopyCount(float textWidth) {
  // No width (an empty text, no usable font), NaN or infinity: nothing can be laid out.
  // Widths below a hundredth of a pixel would only overflow the count.
  if (!(textWidth >= 0.01f) || !std::isfinite(textWidth)) return 0;
  return 5 - static_cast<int32_t>(-static_cast<float>(kReferenceWidth) / textWidth);
}

int32_t StripWidth(int32_t copies, float textWidth) {
  return static_cast<int32_t>(static_cast<float>(copies) * textWidth);
}

int32_t StripHeight(int32_t pictureHeight, float placementHeight) {
  return static_cast<int32_t>(static_cast<float>(pictureHeight) * placementHeight + 1.0f);
}

double MarqueeStep(int32_t slow, int32_t fast) {
  if (fast) return 0.005;
  if (slow) return 0.001;
  return 0.002;
}

float NextScrollPosition(float scroll, float x, double step, int32_t pictureWidth,
                         float textWidth) {
  float next = static_cast<float>(static_cast<double>(scroll) - step);
  if ((x - next) * static_cast<float>(pictureWidth) > 2.0f * textWidth) next = x;
  return next;
}

int32_t MarqueeSourceX(float x, float scroll, int32_t pictureWidth) {
  return static_cast<int32_t>((x - scroll) * static_cast<float>(pictureWidth));
}

int32_t FractionToPixels(float fraction, int32_t size) {
  return static_cast<int32_t>(fraction * static_cast<float>(size));
}

bool ImageKeepsAddedSize(float w, float h, float addedWidth, float addedHeight) {
  return std::fabs(w - addedWidth) <= 0.002f && std::fabs(h - addedHeight) <= 0.002f;
}

SIZE PrescaledSize(float w, float h) {
  const int32_t cx = FractionToPixels(w, kReferenceWidth);
  const int32_t cy = FractionToPixels(h, kReferenceHeight);
  if (cx <= 0 || cy <= 0) return SIZE{0, 0};
  return SIZE{cx, cy};
}

bool StripFitsPicture(int32_t madeWidth, int32_t madeHeight, int32_t width, int32_t height) {
  return madeWidth == width && madeHeight == height;
}

int32_t TextLengthUpToZero(const wchar_t* text, int32_t capacity) {
  int32_t n = 0;
  while (n < capacity && text[n] != L'\0') ++n;
  return n;
}

int32_t ClampedTextLength(int32_t length) {
  if (length < 0) return 0;
  return length > 128 ? 128 : length;
}

}  // namespace vcam
