#include "area_reducer.h"

namespace vexlo::picture {

namespace {

// Where part INDEX of COUNT equal parts of LENGTH ends, at a whole pixel.
uint32_t PartEnd(uint32_t index, uint32_t count, uint32_t length) {
  return static_cast<uint32_t>(uint64_t(index + 1) * length / count);
}

}  // namespace

AreaReducer::AreaReducer(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t width,
                         uint32_t height, uint8_t* out)
    : m_sourceHeight(sourceHeight),
      m_width(width),
      m_height(height),
      m_out(out),
      m_columnEnds(width),
      m_sums(size_t(width) * 3),
      m_rowEnd(height ? PartEnd(0, height, sourceHeight) : 0) {
  for (uint32_t x = 0; x < width; ++x) m_columnEnds[x] = PartEnd(x, width, sourceWidth);
}

void AreaReducer::AddRow(const uint8_t* row, size_t bytesPerPixel) {
  if (m_sourceRow >= m_sourceHeight || Complete()) return;
  uint64_t* sum = m_sums.data();
  const uint8_t* pixel = row;
  for (uint32_t x = 0; x < m_width; ++x, sum += 3) {
    const uint8_t* end = row + m_columnEnds[x] * bytesPerPixel;
    uint32_t blue = 0, green = 0, red = 0;  // at most 255 x 16,384: no overflow
    for (; pixel < end; pixel += bytesPerPixel) {
      blue += pixel[0];
      green += pixel[1];
      red += pixel[2];
    }
    sum[0] += blue;
    sum[1] += green;
    sum[2] += red;
  }
  ++m_sourceRow;
  ++m_rowsSummed;
  if (m_sourceRow == m_rowEnd) WriteRow();
}

void AreaReducer::WriteRow() {
  uint8_t* out = m_out + size_t(m_width) * 3 * m_row;
  uint32_t columnStart = 0;
  for (uint32_t x = 0; x < m_width; ++x) {
    const uint64_t pixels = uint64_t(m_columnEnds[x] - columnStart) * m_rowsSummed;
    columnStart = m_columnEnds[x];
    for (int channel = 0; channel < 3; ++channel) {
      uint64_t& sum = m_sums[size_t(x) * 3 + channel];
      *out++ = static_cast<uint8_t>((sum + pixels / 2) / pixels);
      sum = 0;
    }
  }
  m_rowsSummed = 0;
  if (++m_row < m_height) m_rowEnd = PartEnd(m_row, m_height, m_sourceHeight);
}

}  // namespace vexlo::picture
