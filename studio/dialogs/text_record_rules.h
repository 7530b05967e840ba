#pragma once
// The text layer dialog's rules without its window: which fonts it offers, which size and
// face it preselects for a layer, and the TextLayerInfo it builds from what the user chose.

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "layer_records.h"

namespace vexlo::dialogs {

// The text a new layer starts with.
inline constexpr wchar_t kNewTextLayerText[] = L"Marquee demo...";

// Characters of the text that reach the filter; the text field may hold more.
inline constexpr size_t kMaxSentTextChars = 64;
// Characters of a face name the record holds with its terminating zero.
inline constexpr size_t kMaxFaceNameChars = sizeof(TextLayerInfo::FaceName) / sizeof(wchar_t) - 1;
// Rows of the font list.
inline constexpr size_t kMaxFontListItems = 15;

// The size box's items, in order.
inline constexpr std::array<const wchar_t*, 3> kFontSizeItems{L"30", L"50", L"70"};

// The three speed radios of a marquee.
enum class MarqueeSpeed { Slow, Middle, Fast };

// What the dialog's controls hold when the user presses OK.
struct TextDialogValues {
  std::wstring text;
  std::wstring faceName;  // the font list's selected name; empty when the list is empty
  int32_t fontSize = 30;
  COLORREF colour = 0;
  bool marquee = false;
  MarqueeSpeed speed = MarqueeSpeed::Slow;
};

// Where a new layer goes, as fractions of the picture (the preview is 940 x 529).
LayerRect NewMarqueePlacement();    // 0, 50/529, 1.0, 0.2
LayerRect NewPlainTextPlacement();  // 50/940, 50/529, 0.5, 0.1

// The font list's items: the first 15 of the start-up's families whose names the record
// can hold whole. A longer name would be cut into another family's name, or none.
std::vector<std::wstring> FontListItems(const std::vector<std::wstring>& families);

// The size box's selection for a layer's size: (size - 30) / 20 when that is 0, 1 or 2
// (computed unsigned, so a size below 30 wraps far above), else 0.
int SizeSelectionFor(int32_t fontSize);
// The size an item of the size box stands for (its decimal number); 30 when it is none.
int32_t FontSizeFromItem(const std::wstring& item);

// The font list's selection for a face name: its position among ITEMS (exact,
// case-sensitive), 0 when it is not there.
int FaceSelectionFor(const std::vector<std::wstring>& items, const wchar_t* faceName);

// The speed the radios show for a record's flags: with both flags set the fast one, as the
// filter moves such a marquee; with neither the middle one.
MarqueeSpeed SpeedFromFlags(int32_t slow, int32_t fast);

// The characters of TEXT that are sent: at most 64, and never half of a surrogate pair.
size_t SentTextLength(const std::wstring& text);

// A new layer's record: id 0, the flags, the text (at most 64 characters, the rest zero)
// with its matching length, the face name, colour, size and the placement of its kind.
TextLayerInfo BuildNewTextRecord(const TextDialogValues& values);

// An existing layer's record after editing: id and placement are kept; text, length,
// flags, face name, size and colour come from the dialog, written as for a new layer.
void ApplyToExistingRecord(TextLayerInfo& record, const TextDialogValues& values);

// The text and face name of a record as the dialog shows them: the characters before the
// first zero, never past the field (a record from a file may lack the zero).
std::wstring RecordText(const TextLayerInfo& record);
std::wstring RecordFaceName(const TextLayerInfo& record);

}  // namespace vexlo::dialogs
