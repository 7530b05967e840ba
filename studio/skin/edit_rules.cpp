#include "edit_rules.h"

#include <algorithm>
#include <cmath>

namespace skin {

int CaretIndexFromX(const std::vector<float>& prefixWidths, int x, int scrollOffset, int windowWidth,
                    int fieldWidth) {
  if (prefixWidths.empty()) return 0;
  const int length = static_cast<int>(prefixWidths.size()) - 1;
  double fieldX = std::max(0, x);
  if (windowWidth > 0 && fieldWidth > 0) fieldX = fieldX * fieldWidth / windowWidth;
  const double target = fieldX + scrollOffset;
  for (int k = 0; k < length; ++k) {
    if (prefixWidths[static_cast<size_t>(k)] >= target) return k;
  }
  return length;
}

int ClampCaret(int caret, int length) { return std::clamp(caret, -1, std::max(-1, length - 1)); }

int KeepCaretInView(float caretWidth, int scrollOffset, int fieldWidth) {
  const long long width = static_cast<long long>(caretWidth);
  if (width - scrollOffset > fieldWidth) return static_cast<int>(std::max<long long>(0, width - fieldWidth));
  if (caretWidth < static_cast<float>(scrollOffset)) return std::max(0, scrollOffset - fieldWidth);
  return std::max(0, scrollOffset);
}

TextRange OrderedRange(int a, int b, int length) {
  const int low = std::clamp(std::min(a, b), 0, std::max(0, length));
  const int high = std::clamp(std::max(a, b), 0, std::max(0, length));
  return {low, high};
}

std::wstring PrintableOnly(const std::wstring& text) {
  std::wstring kept;
  kept.reserve(text.size());
  for (wchar_t c : text) {
    if (c >= 0x20) kept.push_back(c);
  }
  return kept;
}

void EditBuffer::SetText(std::wstring text) {
  m_text = std::move(text);
  ClearSelection();
  m_allSelected = false;
  m_caret = Length() - 1;
}

void EditBuffer::Press(int k, int widthK) {
  m_allSelected = false;
  m_selecting = true;
  m_selectionDone = false;
  m_caret = ClampCaret(k - 1, Length());
  m_anchorX = m_endX = widthK;
  m_selStart = m_selEnd = std::clamp(k, 0, Length());
}

void EditBuffer::Drag(int widthK) {
  if (!m_selectionDone) m_endX = widthK;
}

void EditBuffer::Release(int k) {
  m_selectionDone = true;
  m_caret = ClampCaret(k - 1, Length());
  m_selEnd = std::clamp(k, 0, Length());
}

void EditBuffer::SelectAll() { m_allSelected = true; }

bool EditBuffer::HasSelection() const { return m_allSelected || (m_selectionDone && !Selection().Empty()); }

TextRange EditBuffer::Selection() const {
  if (m_allSelected) return {0, Length()};
  if (!m_selectionDone) return {};
  return OrderedRange(m_selStart, m_selEnd, Length());
}

std::wstring EditBuffer::SelectedText() const {
  const TextRange range = Selection();
  if (range.Empty()) return {};
  return m_text.substr(static_cast<size_t>(range.begin), static_cast<size_t>(range.Length()));
}

void EditBuffer::ClearSelection() {
  m_selecting = false;
  m_selectionDone = false;
  m_selStart = m_selEnd = 0;
  m_anchorX = m_endX = 0;
}

bool EditBuffer::DeleteSelection() {
  if (m_allSelected) {
    m_text.clear();
    m_allSelected = false;
    ClearSelection();
    m_caret = -1;
    return true;
  }
  if (!m_selectionDone) return false;
  const TextRange range = Selection();
  m_selectionDone = false;
  m_selecting = false;
  if (range.Empty()) return false;  // a plain click selects nothing: the caret stays
  m_text.erase(static_cast<size_t>(range.begin), static_cast<size_t>(range.Length()));
  m_selStart = m_selEnd = range.begin;
  m_anchorX = m_endX = std::min(m_anchorX, m_endX);
  m_caret = ClampCaret(range.begin - 1, Length());
  return true;
}

bool EditBuffer::Type(wchar_t character) {
  if (character < 0x20) return false;
  DeleteSelection();
  Clamp();
  m_text.insert(static_cast<size_t>(m_caret + 1), 1, character);
  ++m_caret;
  Clamp();
  return true;
}

bool EditBuffer::Backspace() {
  if (HasSelection()) return DeleteSelection();
  Clamp();
  if (m_caret < 0) return false;
  m_text.erase(static_cast<size_t>(m_caret), 1);
  --m_caret;
  Clamp();
  return true;
}

bool EditBuffer::Delete() { return Backspace(); }

bool EditBuffer::Left() {
  if (m_allSelected || m_caret < 0) return false;
  --m_caret;
  return true;
}

bool EditBuffer::Right() {
  if (m_allSelected || m_caret >= Length() - 1) return false;
  ++m_caret;
  return true;
}

bool EditBuffer::Paste(const std::wstring& text) {
  const std::wstring kept = PrintableOnly(text);
  if (kept.empty()) return false;
  Clamp();
  m_text.insert(static_cast<size_t>(m_caret + 1), kept);
  return true;
}

std::wstring EditBuffer::Cut() {
  std::wstring cut = SelectedText();
  if (!cut.empty()) DeleteSelection();
  return cut;
}

}  // namespace skin
