#pragma once
// The arithmetic of text and image layers, free of GDI so that tests can call it directly.

#include <windows.h>

#include <cstdint>

namespace vcam {

// The reference picture size: the encoder's capture format, for which image layers keep a
// pre-scaled copy and text strips hold enough copies.
inline constexpr int32_t kReferenceWidth = 1920;
inline constexpr int32_t kReferenceHeight = 1080;

// Text is drawn at opacity 215 of 255.
inline constexpr uint32_t kTextAlpha = 0xD7;

// A colour reference 0x00BBGGRR as the ARGB value 0xD7rrggbb.
uint32_t TextArgb(COLORREF colour);

// Colour key of a text strip (and the byte its background is filled with): grey 100 while
// the layer's colour cache is still 0, black afterwards.
COLORREF StripKeyColour(COLORREF colourCache);
uint8_t StripBackgroundByte(COLORREF colourCache);

// Copies of the text in a strip: 5 plus the whole number of text widths in 1920, so that a
// marquee never runs past the strip's end before it jumps back. 0 for a text with no width
// (nothing to draw), never a division by zero.
int32_t StripCopyCount(float textWidth);
// Strip size in pixels: trunc(copies x text width) by trunc(H x h + 1).
int32_t StripWidth(int32_t copies, float textWidth);
int32_t StripHeight(int32_t pictureHeight, float placementHeight);

// Marquee speed in fractions of W per frame; the fast flag wins over the slow one.
double MarqueeStep(int32_t slow, int32_t fast);

// The scroll position after one frame: one step to the left, back to x once the text has
// moved by more than two text widths (the strip's period hides the jump).
float NextScrollPosition(float scroll, float x, double step, int32_t pictureWidth,
                         float textWidth);
// Where the visible part of a marquee starts in its strip.
int32_t MarqueeSourceX(float x, float scroll, int32_t pictureWidth);

// trunc(fraction x size): a placement fraction in pixels.
int32_t FractionToPixels(float fraction, int32_t size);

// An image layer is copied pixel for pixel from its pre-scaled copy while its size still
// equals the size it was added with (each within 0.002); otherwise it is stretched.
bool ImageKeepsAddedSize(float w, float h, float addedWidth, float addedHeight);

// Size of an image layer's pre-scaled copy: its placement on the reference picture. Empty
// (0 x 0) when either side would be zero or less.
SIZE PrescaledSize(float w, float h);

// A strip is made for one picture size; another output size needs a new one.
bool StripFitsPicture(int32_t madeWidth, int32_t madeHeight, int32_t width, int32_t height);

// Characters of a fixed text field up to its first zero, at most capacity.
int32_t TextLengthUpToZero(const wchar_t* text, int32_t capacity);
// A length field taken from a record, kept inside the 128-character text buffer so that
// measuring and drawing never read past it.
int32_t ClampedTextLength(int32_t length);

}  // namespace vcam
