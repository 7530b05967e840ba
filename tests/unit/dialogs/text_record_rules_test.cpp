// The text layer dialog's record, size and face rules, as tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text_record_rules.h"

using namespace vexlo::dialogs;

namespace {

std::wstring Repeat(const std::wstring& piece, size_t times) {
  std::wstring text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Every character of FIELD from FROM on is zero.
bool ZeroFrom(const wchar_t* field, size_t chars, size_t from) {
  for (size_t i = from; i < chars; ++i)
    if (field[i] != L'\0') return false;
  return true;
}

TEST(TextRecordRules, AcceptedUnchangedNewLayer) {
  TextDialogValues values;
  values.text = kNewTextLayerText;
  values.faceName = L"DejaVu Sans";
  values.fontSize = 30;
  values.colour = 14140170;
  const TextLayerInfo record = BuildNewTextRecord(values);
  EXPECT_EQ(record.Id, 0);
  EXPECT_EQ(std::wstring(record.Text), L"Marquee demo...");
  EXPECT_EQ(record.Length, 15);
  EXPECT_TRUE(ZeroFrom(record.Text, 128, 15));
  EXPECT_EQ(std::wstring(record.FaceName), L"DejaVu Sans");
  EXPECT_TRUE(ZeroFrom(record.FaceName, 40, 11));
  EXPECT_EQ(record.Marquee, 0);
  EXPECT_EQ(record.Slow, 1);  // the first speed radio stays checked
  EXPECT_EQ(record.Fast, 0);
  EXPECT_EQ(record.FontSize, 30);
  EXPECT_EQ(record.Color, 14140170u);
  EXPECT_FLOAT_EQ(record.Placement.Left, 0.05319149f);
  EXPECT_FLOAT_EQ(record.Placement.Top, 0.09451796f);
  EXPECT_FLOAT_EQ(record.Placement.Width, 0.5f);
  EXPECT_FLOAT_EQ(record.Placement.Height, 0.1f);
}

struct MarqueeCase {
  MarqueeSpeed speed;
  int32_t slow, fast;
};

TEST(TextRecordRules, MarqueePlacementAndOneSpeedFlag) {
  const MarqueeCase cases[] = {{MarqueeSpeed::Slow, 1, 0},
                               {MarqueeSpeed::Middle, 0, 0},
                               {MarqueeSpeed::Fast, 0, 1}};
  for (const MarqueeCase& c : cases) {
    TextDialogValues values;
    values.text = L"news";
    values.marquee = true;
    values.speed = c.speed;
    const TextLayerInfo record = BuildNewTextRecord(values);
    EXPECT_EQ(record.Marquee, 1);
    EXPECT_EQ(record.Slow, c.slow);
    EXPECT_EQ(record.Fast, c.fast);
    EXPECT_FLOAT_EQ(record.Placement.Left, 0.0f);
    EXPECT_FLOAT_EQ(record.Placement.Top, 50.0f / 529.0f);
    EXPECT_FLOAT_EQ(record.Placement.Width, 1.0f);
    EXPECT_FLOAT_EQ(record.Placement.Height, 0.2f);
  }
}

struct TextCase {
  std::wstring text;
  size_t sent;  // characters sent, and the length written
};

TEST(TextRecordRules, AtMost64CharactersWithTheirLength) {
  const std::wstring seventy = Repeat(L"0123456789", 7);
  // A surrogate pair at characters 64 and 65 is not cut in half.
  const std::wstring pairAtEdge = Repeat(L"a", 63) + L"\xD83D\xDE00" + L"tail";
  const TextCase cases[] = {
      {L"", 0},
      {L"x", 1},
      {Repeat(L"b", 64), 64},
      {Repeat(L"c", 65), 64},
      {seventy, 64},
      {Repeat(L"d", 300), 64},
      {pairAtEdge, 63},
      {std::wstring(L"ab\0cd", 5), 2},
  };
  for (const TextCase& c : cases) {
    TextDialogValues values;
    values.text = c.text;
    const TextLayerInfo record = BuildNewTextRecord(values);
    EXPECT_EQ(record.Length, static_cast<int32_t>(c.sent)) << c.text.size();
    EXPECT_EQ(std::wstring(record.Text), c.text.substr(0, c.sent));
    EXPECT_TRUE(ZeroFrom(record.Text, 128, c.sent));
  }
}

TEST(TextRecordRules, FaceNamesUpToTheRecordField) {
  EXPECT_EQ(kMaxFaceNameChars, 39u);
  const std::wstring twentyFive = L"Liberation Sans Narrow Bd";  // 25 characters
  const std::wstring thirtyNine = Repeat(L"F", 39);
  const struct {
    std::wstring face;
    std::wstring sent;
  } cases[] = {
      {L"", L""},
      {L"Tahoma", L"Tahoma"},
      {twentyFive, twentyFive},  // kept whole, not cut to 20
      {thirtyNine, thirtyNine},
      {Repeat(L"G", 40), L""},  // never offered; a cut name would be another family
  };
  for (const auto& c : cases) {
    TextDialogValues values;
    values.faceName = c.face;
    const TextLayerInfo record = BuildNewTextRecord(values);
    EXPECT_EQ(std::wstring(record.FaceName), c.sent) << c.face.size();
    EXPECT_TRUE(ZeroFrom(record.FaceName, 40, c.sent.size()));
  }
}

TEST(TextRecordRules, FontListTakesFifteenNamesThatFit) {
  std::vector<std::wstring> families;
  families.push_back(Repeat(L"L", 40));  // too long for the record: left out
  for (int i = 0; i < 20; ++i) families.push_back(L"Face " + std::to_wstring(i));
  const std::vector<std::wstring> items = FontListItems(families);
  ASSERT_EQ(items.size(), 15u);
  EXPECT_EQ(items.front(), L"Face 0");
  EXPECT_EQ(items.back(), L"Face 14");
  EXPECT_EQ(FontListItems({L"A", L"B"}).size(), 2u);
  EXPECT_TRUE(FontListItems({}).empty());
}

TEST(TextRecordRules, SizeSelectionForALayer) {
  const struct {
    int32_t size;
    int selection;
  } cases[] = {{30, 0}, {50, 1}, {70, 2}, {40, 0}, {60, 1}, {69, 1}, {90, 0},
               {29, 0}, {0, 0},  {-10, 0}, {10, 0}, {2147483647, 0}};
  for (const auto& c : cases) EXPECT_EQ(SizeSelectionFor(c.size), c.selection) << c.size;
}

TEST(TextRecordRules, SizeFromItem) {
  EXPECT_EQ(FontSizeFromItem(L"30"), 30);
  EXPECT_EQ(FontSizeFromItem(L"50"), 50);
  EXPECT_EQ(FontSizeFromItem(L"70"), 70);
  EXPECT_EQ(FontSizeFromItem(L""), 30);
}

TEST(TextRecordRules, FaceSelectionIsExactAndCaseSensitive) {
  const std::vector<std::wstring> items{L"DejaVu Sans", L"Liberation Sans", L"Tahoma"};
  EXPECT_EQ(FaceSelectionFor(items, L"Tahoma"), 2);
  EXPECT_EQ(FaceSelectionFor(items, L"Liberation Sans"), 1);
  EXPECT_EQ(FaceSelectionFor(items, L"tahoma"), 0);
  EXPECT_EQ(FaceSelectionFor(items, L"Tahoma "), 0);
  EXPECT_EQ(FaceSelectionFor(items, L""), 0);
  EXPECT_EQ(FaceSelectionFor(items, nullptr), 0);
}

TEST(TextRecordRules, SpeedFromFlags) {
  EXPECT_EQ(SpeedFromFlags(1, 0), MarqueeSpeed::Slow);
  EXPECT_EQ(SpeedFromFlags(0, 0), MarqueeSpeed::Middle);
  EXPECT_EQ(SpeedFromFlags(0, 1), MarqueeSpeed::Fast);
  EXPECT_EQ(SpeedFromFlags(1, 1), MarqueeSpeed::Fast);
}

TEST(TextRecordRules, EditingKeepsIdAndPlacementAndClearsTheOldText) {
  TextLayerInfo record{};
  record.Id = 7;
  record.Placement = {0.3f, 0.4f, 0.25f, 0.15f};
  const std::wstring old = Repeat(L"o", 100);
  std::memcpy(record.Text, old.data(), old.size() * sizeof(wchar_t));
  record.Length = 100;
  std::memcpy(record.FaceName, L"Old Face", 9 * sizeof(wchar_t));
  TextDialogValues values;
  values.text = L"new";
  values.faceName = L"Tahoma";
  values.fontSize = 70;
  values.colour = RGB(1, 2, 3);
  values.marquee = true;
  values.speed = MarqueeSpeed::Fast;
  ApplyToExistingRecord(record, values);
  EXPECT_EQ(record.Id, 7);
  EXPECT_FLOAT_EQ(record.Placement.Left, 0.3f);
  EXPECT_FLOAT_EQ(record.Placement.Height, 0.15f);
  EXPECT_EQ(std::wstring(record.Text), L"new");
  EXPECT_EQ(record.Length, 3);
  EXPECT_TRUE(ZeroFrom(record.Text, 128, 3));
  EXPECT_EQ(std::wstring(record.FaceName), L"Tahoma");
  EXPECT_EQ(record.FontSize, 70);
  EXPECT_EQ(record.Color, RGB(1, 2, 3));
  EXPECT_EQ(record.Marquee, 1);
  EXPECT_EQ(record.Slow, 0);
  EXPECT_EQ(record.Fast, 1);
}

TEST(TextRecordRules, RecordTextStopsAtTheFieldEnd) {
  TextLayerInfo record{};
  for (wchar_t& c : record.Text) c = L'z';  // no terminating zero at all
  for (wchar_t& c : record.FaceName) c = L'f';
  EXPECT_EQ(RecordText(record).size(), 128u);
  EXPECT_EQ(RecordFaceName(record).size(), 40u);
  std::memcpy(record.Text, L"hi", 3 * sizeof(wchar_t));
  EXPECT_EQ(RecordText(record), L"hi");
}

}  // namespace
