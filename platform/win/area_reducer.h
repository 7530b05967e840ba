#pragma once
// Folds a picture's rows, top-down as they are decoded, into a copy of at most the same size:
// each pixel of the copy is the average of the source pixels its area covers (source rows and
// columns shared out at whole-pixel boundaries). Only the sums of one row of the copy are held.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexlo::picture {

class AreaReducer {
 public:
  // SOURCE_WIDTH x SOURCE_HEIGHT rows in, WIDTH x HEIGHT rows (no larger) out to OUT: rows of
  // WIDTH x 3 blue-green-red bytes, top-down, one after the other.
  AreaReducer(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t width, uint32_t height,
              uint8_t* out);

  // The next source row: SOURCE_WIDTH pixels of BYTES_PER_PIXEL (3 or 4) bytes, blue, green
  // and red first. Rows beyond SOURCE_HEIGHT are ignored.
  void AddRow(const uint8_t* row, size_t bytesPerPixel);

  // Whether every row of the copy is written.
  bool Complete() const { return m_row == m_height; }

 private:
  void WriteRow();

  uint32_t m_sourceHeight;
  uint32_t m_width;
  uint32_t m_height;
  uint8_t* m_out;
  std::vector<uint32_t> m_columnEnds;  // per column of the copy, the source column after its last
  std::vector<uint64_t> m_sums;        // per column of the copy, blue, green and red
  uint32_t m_sourceRow = 0;            // source rows added
  uint32_t m_row = 0;                  // rows of the copy written
  uint32_t m_rowEnd;                   // the source row after the current row's last
  uint32_t m_rowsSummed = 0;
};

}  // namespace vexlo::picture
