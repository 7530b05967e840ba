#include "dialog_template_reader.h"

#include <windows.h>

#include <cstring>

namespace vexlo::test {
namespace {

// A cursor over the template's bytes that fails, instead of reading past the end.
class Reader {
 public:
  Reader(const void* data, size_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}

  template <typename T>
  bool Read(T& value) {
    if (m_offset > m_size || m_size - m_offset < sizeof(T)) return false;
    std::memcpy(&value, m_data + m_offset, sizeof(T));
    m_offset += sizeof(T);
    return true;
  }
  bool Skip(size_t bytes) {
    if (bytes > m_size - m_offset) return false;
    m_offset += bytes;
    return true;
  }
  bool AlignTo(size_t boundary) {
    size_t remainder = m_offset % boundary;
    return remainder == 0 || Skip(boundary - remainder);
  }
  bool ReadString(std::wstring& text) {
    text.clear();
    for (;;) {
      uint16_t unit = 0;
      if (!Read(unit)) return false;
      if (unit == 0) return true;
      text.push_back(static_cast<wchar_t>(unit));
    }
  }
  // A name that is either 0 (none), 0xFFFF followed by an ordinal, or a string.
  bool ReadNameOrOrdinal(uint16_t& ordinal, std::wstring& text) {
    uint16_t first = 0;
    ordinal = 0;
    text.clear();
    if (!Read(first)) return false;
    if (first == 0) return true;
    if (first == 0xFFFF) return Read(ordinal);
    text.push_back(static_cast<wchar_t>(first));
    std::wstring rest;
    if (!ReadString(rest)) return false;
    text += rest;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_offset = 0;
};

}  // namespace

std::optional<DialogTemplate> ReadDialogTemplate(const void* data, size_t size) {
  if (data == nullptr) return std::nullopt;
  Reader reader(data, size);
  uint16_t version = 0, signature = 0, count = 0;
  uint32_t helpId = 0, exStyle = 0;
  DialogTemplate dialog;
  int16_t x = 0, y = 0;
  if (!reader.Read(version) || !reader.Read(signature) || version != 1 || signature != 0xFFFF)
    return std::nullopt;
  if (!reader.Read(helpId) || !reader.Read(exStyle) || !reader.Read(dialog.style) ||
      !reader.Read(count) || !reader.Read(x) || !reader.Read(y) || !reader.Read(dialog.width) ||
      !reader.Read(dialog.height))
    return std::nullopt;
  uint16_t ordinal = 0;
  std::wstring text;
  if (!reader.ReadNameOrOrdinal(ordinal, text) || !reader.ReadNameOrOrdinal(ordinal, text) ||
      !reader.ReadString(text))
    return std::nullopt;
  if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
    uint16_t points = 0, weight = 0;
    uint8_t italic = 0, charset = 0;
    if (!reader.Read(points) || !reader.Read(weight) || !reader.Read(italic) ||
        !reader.Read(charset) || !reader.ReadString(text))
      return std::nullopt;
  }
  for (uint16_t i = 0; i < count; ++i) {
    DialogItem item;
    uint32_t itemHelpId = 0, itemExStyle = 0;
    int16_t box[4] = {};
    uint16_t extraBytes = 0;
    if (!reader.AlignTo(4) || !reader.Read(itemHelpId) || !reader.Read(itemExStyle) ||
        !reader.Read(item.style) || !reader.Read(box) || !reader.Read(item.id) ||
        !reader.ReadNameOrOrdinal(item.classOrdinal, text) ||
        !reader.ReadNameOrOrdinal(ordinal, item.text) || !reader.Read(extraBytes) ||
        !reader.Skip(extraBytes))
      return std::nullopt;
    dialog.items.push_back(item);
  }
  return dialog;
}

}  // namespace vexlo::test
