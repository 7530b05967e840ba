#pragma once
// The mouse pointer laid on the canvas bits without a GDI call per frame.
//
// DrawIconEx (DI_NORMAL) changes each byte of the picture by a rule that depends only on the
// cursor and its size: a mask cursor ANDs its mask and XORs its colour, an alpha cursor
// blends. Drawn once on black and once on white, the two results give that rule for every
// byte, and the stamp applies it to the canvas as DrawIconEx would:
//   black == white                 the cursor covers the byte: it becomes black's value;
//   mask cursor, otherwise         the mask kept it: it is XORed with black's value
//                                  (0 leaves it, 0xFF inverts it);
//   alpha cursor, otherwise        it is blended: black + byte * (white - black) / 255.
// On black the stamp gives DrawIconEx's bytes exactly.
//
// The stamp is made again when the cursor or its size changes, and once a second besides,
// so that a cursor whose picture the system replaces under the same handle shows within a
// second.

#include <windows.h>

#include <cstdint>
#include <vector>

namespace vcam {

class PointerStamp {
 public:
  // Frames after which a stamp is made again though the cursor handle and size are the same.
  static constexpr int kRefreshFrames = 25;

  // Makes the stamp of CURSOR at WIDTH x HEIGHT unless it holds that one (and is not due for
  // a refresh). False when no stamp could be made: the caller draws with DrawIconEx.
  bool Prepare(HCURSOR cursor, int width, int height);

  // Lays the stamp on 24-bit canvas bits (rows padded to 4 bytes; bottom-up unless topDown)
  // with its top-left corner at (x, y), clipped to the canvas.
  void Apply(uint8_t* bits, int canvasWidth, int canvasHeight, bool topDown, int x,
             int y) const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  enum class Rule : uint8_t { Keep, Cover, Xor, Blend };
  bool Make(HCURSOR cursor, int width, int height);

  HCURSOR m_cursor = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_framesSinceMade = 0;
  // Per byte of the stamp, rows top-down, 3 * m_width bytes a row: the rule and its value
  // (black's byte; for Blend, white - black in m_factor).
  std::vector<Rule> m_rule;
  std::vector<uint8_t> m_value;
  std::vector<uint8_t> m_factor;
};

}  // namespace vcam
