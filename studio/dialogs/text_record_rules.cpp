#include "text_record_rules.h"

#include <algorithm>
#include <cwchar>

namespace vexlo::dialogs {

namespace {

constexpr float kPreviewWidth = 940.0f;
constexpr float kPreviewHeight = 529.0f;
constexpr size_t kTextFieldChars = sizeof(TextLayerInfo::Text) / sizeof(wchar_t);
constexpr size_t kFaceFieldChars = sizeof(TextLayerInfo::FaceName) / sizeof(wchar_t);

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

std::wstring FieldText(const wchar_t* field, size_t chars) {
  const wchar_t* end = std::find(field, field + chars, L'\0');
  return std::wstring(field, end);
}

// Writes the text, face, flags, size and colour; leaves id and placement alone.
void WriteDialogValues(TextLayerInfo& record, const TextDialogValues& values) {
  std::fill(std::begin(record.Text), std::end(record.Text), L'\0');
  const size_t length = SentTextLength(values.text);
  std::copy_n(values.text.data(), length, record.Text);
  record.Length = static_cast<int32_t>(length);

  std::fill(std::begin(record.FaceName), std::end(record.FaceName), L'\0');
  // The font list only offers names that fit; a longer one is not sent cut.
  if (values.faceName.size() <= kMaxFaceNameChars) {
    std::copy(values.faceName.begin(), values.faceName.end(), record.FaceName);
  }

  record.Marquee = values.marquee ? 1 : 0;
  record.Slow = values.speed == MarqueeSpeed::Slow ? 1 : 0;
  record.Fast = values.speed == MarqueeSpeed::Fast ? 1 : 0;
  record.Color = values.colour;
  record.FontSize = values.fontSize;
}

}  // namespace

LayerRect NewMarqueePlacement() { return {0.0f, 50.0f / kPreviewHeight, 1.0f, 0.2f}; }

LayerRect NewPlainTextPlacement() {
  return {50.0f / kPreviewWidth, 50.0f / kPreviewHeight, 0.5f, 0.1f};
}

std::vector<std::wstring> FontListItems(const std::vector<std::wstring>& families) {
  std::vector<std::wstring> items;
  for (const std::wstring& family : families) {
    if (items.size() == kMaxFontListItems) break;
    if (family.empty() || family.size() > kMaxFaceNameChars) continue;
    if (family.find(L'\0') != std::wstring::npos) continue;
    items.push_back(family);
  }
  return items;
}

int SizeSelectionFor(int32_t fontSize) {
  const uint32_t row = (static_cast<uint32_t>(fontSize) - 30u) / 20u;
  return row < kFontSizeItems.size() ? static_cast<int>(row) : 0;
}

int32_t FontSizeFromItem(const std::wstring& item) {
  for (const wchar_t* size : kFontSizeItems) {
    if (item == size) return static_cast<int32_t>(std::wcstol(size, nullptr, 10));
  }
  return 30;
}

int FaceSelectionFor(const std::vector<std::wstring>& items, const wchar_t* faceName) {
  if (faceName == nullptr) return 0;
  const auto found = std::find(items.begin(), items.end(), std::wstring(faceName));
  return found == items.end() ? 0 : static_cast<int>(found - items.begin());
}

MarqueeSpeed SpeedFromFlags(int32_t slow, int32_t fast) {
  if (fast != 0) return MarqueeSpeed::Fast;
  if (slow != 0) return MarqueeSpeed::Slow;
  return MarqueeSpeed::Middle;
}

size_t SentTextLength(const std::wstring& text) {
  // The characters before the first zero: what the text field shows.
  size_t length = std::min(text.find(L'\0'), text.size());
  if (length > kMaxSentTextChars) {
    length = kMaxSentTextChars;
    if (IsHighSurrogate(text[length - 1])) --length;
  }
  static_assert(kMaxSentTextChars < kTextFieldChars, "room for the terminating zero");
  return length;
}

TextLayerInfo BuildNewTextRecord(const TextDialogValues& values) {
  TextLayerInfo record{};
  WriteDialogValues(record, values);
  record.Placement = values.marquee ? NewMarqueePlacement() : NewPlainTextPlacement();
  return record;
}

void ApplyToExistingRecord(TextLayerInfo& record, const TextDialogValues& values) {
  WriteDialogValues(record, values);
}

std::wstring RecordText(const TextLayerInfo& record) {
  return FieldText(record.Text, kTextFieldChars);
}

std::wstring RecordFaceName(const TextLayerInfo& record) {
  return FieldText(record.FaceName, kFaceFieldChars);
}

}  // namespace vexlo::dialogs
