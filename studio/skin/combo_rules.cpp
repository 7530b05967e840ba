#include "combo_rules.h"

#include <algorithm>

namespace skin {

bool InsideStrict(const RECT& rect, int x, int y) {
  return x > rect.left && x < rect.right && y > rect.top && y < rect.bottom;
}

int ShownRowCount(int itemCount, int firstVisible, int maxRows) {
  if (itemCount <= 0 || firstVisible < 0 || firstVisible >= itemCount) return 0;
  return std::min(maxRows, itemCount - firstVisible);
}

RECT ComboRowRect(int windowLeft, int windowTop, int windowRight, int boxHeight, int shown) {
  const int top = windowTop + boxHeight * (shown + 1);
  return {windowLeft, top, windowRight, top + boxHeight};
}

int ComboRowAt(int itemCount, int firstVisible, int maxRows, int windowLeft, int windowTop, int windowRight,
               int boxHeight, int x, int y) {
  const int shown = ShownRowCount(itemCount, firstVisible, maxRows);
  for (int row = 0; row < shown; ++row) {
    if (InsideStrict(ComboRowRect(windowLeft, windowTop, windowRight, boxHeight, row), x, y)) {
      return firstVisible + row;
    }
  }
  return -1;
}

int OpenComboHeight(const RECT& box, const RECT& list) { return list.bottom + box.bottom - list.top - box.top; }

int FirstVisibleForScroll(int position, int itemCount, int visibleRows, int maxItems) {
  const int span = maxItems + 1 - visibleRows;  // 16 - 5 with the font list
  const int step = span > 0 ? 1000 / span : 0;
  const int row = step > 0 ? std::clamp(position, 0, 1000) / step : 0;
  const int last = std::min(maxItems - visibleRows, itemCount - visibleRows);
  return std::max(0, std::min(row, last));
}

int ScrollForFirstVisible(int firstVisible, int itemCount, int visibleRows, int maxItems) {
  const int last = std::min(maxItems - visibleRows, itemCount - visibleRows);
  if (last <= 0) return 0;
  const int span = maxItems + 1 - visibleRows;
  const int step = span > 0 ? 1000 / span : 0;
  return std::clamp(firstVisible * step, 0, 1000);
}

}  // namespace skin
