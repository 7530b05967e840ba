// The arithmetic of the scroll list, the scroll thumb, the combo boxes and the edit field,
// called directly with tables of cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combo_rules.h"
#include "edit_rules.h"
#include "scroll_rules.h"

namespace {

using skin::EditBuffer;

// The main window's layer list: rectangle 132, 614, 218 x 84; arrows 12 x 12; icons 15 x 16;
// rows 186 x 16.
skin::ScrollListLayout MainWindowList() {
  skin::ScrollListParts parts;
  parts.control = {132, 614, 218, 84};
  parts.upWidth = parts.upHeight = parts.downWidth = parts.downHeight = 12;
  parts.iconWidth = 15;
  parts.rowWidth = 186;
  parts.rowHeight = 16;
  return skin::ComputeScrollListLayout(parts);
}

TEST(ScrollListGeometry, PartsSitWhereTheListPutsThem) {
  const skin::ScrollListLayout layout = MainWindowList();
  EXPECT_FLOAT_EQ(layout.up.x, 338);
  EXPECT_FLOAT_EQ(layout.up.y, 614);
  EXPECT_FLOAT_EQ(layout.down.x, 338);
  EXPECT_FLOAT_EQ(layout.down.y, 686);
  EXPECT_FLOAT_EQ(layout.view.x, 132);
  EXPECT_FLOAT_EQ(layout.view.width, 203);
  EXPECT_FLOAT_EQ(layout.view.height, 84);
  EXPECT_FLOAT_EQ(layout.thumbX, 338);
  EXPECT_FLOAT_EQ(layout.thumbWidth, 11);
  EXPECT_FLOAT_EQ(layout.ThumbUpperLimit(), 628);
  EXPECT_FLOAT_EQ(layout.ThumbLowerLimit(56), 628);  // a full-length thumb does not travel
}

TEST(ScrollListGeometry, ContentFractionAndThumbHeightByRowCount) {
  const skin::ScrollListLayout layout = MainWindowList();
  struct Case {
    int rows;
    float content, fraction, thumb;
  } const cases[] = {
      {0, 0, 1, 56},                        // empty: no content, a full thumb, no division
      {1, 17, 1, 56},                       //
      {3, 51, 1, 56},                       // three rows fit: the thumb fills its track
      {5, 85, 84.0f / 85, 56 * 84.0f / 85},  // one pixel too tall
      {10, 170, 84.0f / 170, 56 * 84.0f / 170},
  };
  for (const Case& c : cases) {
    const float content = skin::ContentHeight(layout, c.rows);
    EXPECT_FLOAT_EQ(content, c.content) << c.rows;
    const float fraction = skin::VisibleFraction(layout.view.height, content);
    EXPECT_FLOAT_EQ(fraction, c.fraction) << c.rows;
    EXPECT_FLOAT_EQ(skin::ThumbHeight(layout, fraction), c.thumb) << c.rows;
  }
}

TEST(ScrollListThumb, PositionFromThumbTopAndBack) {
  struct Case {
    float top, upper, lower, fraction, position;
  } const cases[] = {
      {628, 628, 656, 0.5f, 0},  {656, 628, 656, 0.5f, 1}, {642, 628, 656, 0.5f, 0.5f},
      {600, 628, 656, 0.5f, 0},  {700, 628, 656, 0.5f, 1},  // out of the track: clamped
      {642, 628, 656, 1.0f, 0},                             // everything visible: always 0
      {628, 628, 628, 0.9f, 0},                             // no travel: no division by zero
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(skin::ScrollFromThumbTop(c.top, c.upper, c.lower, c.fraction), c.position) << c.top;
  }
  EXPECT_FLOAT_EQ(skin::ThumbTopFromScroll(0.5f, 628, 656), 642);
  EXPECT_FLOAT_EQ(skin::ThumbTopFromScroll(2.0f, 628, 656), 656);
  EXPECT_FLOAT_EQ(skin::ThumbTopFromScroll(-1.0f, 628, 656), 628);
  EXPECT_FLOAT_EQ(skin::ThumbTopFromScroll(0.5f, 628, 600), 628);
}

TEST(ScrollListThumb, ArrowsStepOneRowAndStopAtBothEnds) {
  // Ten rows: content 170, view 84, one step = 17 / 86.
  const float step = 17.0f / 86.0f;
  struct Case {
    float from;
    int direction;
    float content, to;
  } const cases[] = {
      {0, +1, 170, step}, {step, -1, 170, 0}, {0, -1, 170, 0}, {1, +1, 170, 1},
      {1 - step / 2, +1, 170, 1}, {0, +1, 51, 0},  // three rows fit: no scrolling
      {0, +1, 0, 0},                               // empty list
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(skin::SteppedScroll(c.from, c.direction, 17, c.content, 84), c.to) << c.from << " " << c.direction;
  }
  // Scrolled to the end, the last row ends at the view's bottom edge.
  EXPECT_FLOAT_EQ(skin::ContentOffset(170, 84, 1) + 84, 170);
  EXPECT_FLOAT_EQ(skin::ContentOffset(51, 84, 1), 0);
}

TEST(ScrollListHitTest, RowsEyeIconsAndDropTargets) {
  const skin::ScrollListLayout layout = MainWindowList();
  struct Case {
    float x, y;
    int rows, row;
    bool eyeOfRow0;
    int target;
    bool afterLast;
  } const cases[] = {
      {17, 0, 3, 0, false, 0, false},     // the row's left edge
      {203, 16, 3, 0, false, 0, false},   // the row's right and bottom edges
      {100, 16.5f, 3, -1, false, 2, true},  // the gap between rows: after the last
      {100, 17, 3, 1, false, 1, false},
      {100, 50, 3, 2, false, 2, false},
      {100, 60, 3, -1, false, 2, true},   // below the last row
      {7, 8, 3, -1, true, 2, true},       // on row 0's eye icon
      {15, 15, 3, -1, true, 2, true},     // the icon's far corner
      {16, 8, 3, -1, false, 2, true},     // between icon and row
      {100, 5, 0, -1, false, -1, false},  // an empty list has no target
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skin::RowAt(layout, c.rows, c.x, c.y), c.row) << c.x << "," << c.y;
    EXPECT_EQ(skin::EyeIconRect(layout, 0).Contains(c.x, c.y), c.eyeOfRow0) << c.x << "," << c.y;
    const skin::DropTarget target = skin::FindDropTarget(layout, c.rows, c.x, c.y);
    EXPECT_EQ(target.index, c.target) << c.x << "," << c.y;
    EXPECT_EQ(target.afterLast, c.afterLast) << c.x << "," << c.y;
  }
  EXPECT_FLOAT_EQ(skin::DropMarkerContentY(layout, 3, {1, false}), 17);
  EXPECT_FLOAT_EQ(skin::DropMarkerContentY(layout, 3, {2, true}), 50);
}

TEST(ScrollThumbTrack, DragIsKeptOnTheTrackAndPositionIsFractional) {
  const skin::ThumbTrack track;  // 110 to 185, a 28-pixel thumb at 110: 47 pixels of travel
  struct Case {
    int offset, delta, kept;
  } const cases[] = {
      {0, 10, 10}, {0, -5, 0}, {10, -30, -10}, {0, 60, 47}, {40, 10, 7}, {47, 1, 0}, {20, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(skin::ClampThumbDelta(track, c.offset, c.delta), c.kept) << c.offset;
  struct Position {
    int offset, position;
  } const positions[] = {{0, 0}, {1, 21}, {5, 106}, {23, 489}, {46, 978}, {47, 1000}, {60, 1000}, {-3, 0}};
  for (const Position& p : positions) EXPECT_EQ(skin::ThumbPosition(track, p.offset), p.position) << p.offset;
  skin::ThumbTrack stuck;
  stuck.thumbHeight = 75;
  EXPECT_EQ(skin::ThumbPosition(stuck, 0), 0);  // no travel: no division by zero
}

TEST(ComboRules, RowHitTestIsStrictAndStopsAtTheLastItem) {
  // A 46 x 19 box whose window sits at 209, 81 of the dialog.
  struct Case {
    int items, first, x, y, row;
  } const cases[] = {
      {3, 0, 220, 110, 0},  // first row: 100 .. 119
      {3, 0, 220, 120, 1},  {3, 0, 220, 150, 2},
      {3, 0, 220, 119, -1},  // on the border between two rows
      {3, 0, 220, 100, -1},  // on the box's bottom edge
      {3, 0, 209, 110, -1},  // on the left edge
      {3, 0, 255, 110, -1},  // on the right edge
      {3, 0, 220, 160, -1},  // where a fourth row would be: there is none
      {15, 10, 220, 110, 10}, {15, 10, 220, 190, 14},
      {15, 10, 220, 200, -1},  // the sixth shown row does not exist
      {12, 10, 220, 130, 11}, {12, 10, 220, 140, -1},  // only two rows from row 10
      {0, 0, 220, 110, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skin::ComboRowAt(c.items, c.first, 5, 209, 81, 255, 19, c.x, c.y), c.row)
        << c.items << " items, first " << c.first << " at " << c.x << "," << c.y;
  }
  EXPECT_EQ(skin::ShownRowCount(3, 0, 5), 3);
  EXPECT_EQ(skin::ShownRowCount(15, 12, 5), 3);
  EXPECT_EQ(skin::ShownRowCount(3, 5, 5), 0);
  EXPECT_EQ(skin::OpenComboHeight({0, 0, 46, 19}, {0, 19, 46, 76}), 76);
}

TEST(ComboRules, ScrollPositionMapsToTheFirstRow) {
  struct Case {
    int position, items, first;
  } const cases[] = {
      {0, 15, 0},    {89, 15, 0},  {90, 15, 1},   {500, 15, 5},  {900, 15, 10},
      {1000, 15, 10},  // 1000 / 90 = 11, kept at 15 - 5
      {1000, 12, 7},   // the last rows fill the list
      {1000, 4, 0},    // fewer items than rows never scroll
      {-50, 15, 0},    {5000, 15, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skin::FirstVisibleForScroll(c.position, c.items), c.first) << c.position << " of " << c.items;
  }
  EXPECT_EQ(skin::ScrollForFirstVisible(10, 15), 900);
  EXPECT_EQ(skin::ScrollForFirstVisible(3, 4), 0);
}

TEST(EditCaret, IndexFromPointerWithScrollAndStretch) {
  // Prefix widths of a four-character text: 0, 10, 20, 30, 40.
  const std::vector<float> widths{0, 10, 20, 30, 40};
  struct Case {
    int x, scroll, windowWidth, k;
  } const cases[] = {
      {0, 0, 300, 0},     {5, 0, 300, 1},    {10, 0, 300, 1},  {11, 0, 300, 2},  {39, 0, 300, 4},
      {500, 0, 300, 4},   // past the text: its end
      {-20, 0, 300, 0},   // negative x counts as 0
      {5, 20, 300, 3},    // scrolled by 20
      {10, 0, 150, 2},    // a window half as wide as the picture: x 10 is picture x 20
      {10, 0, 600, 1},    // twice as wide: picture x 5
      {10, 0, 0, 1},      // no window width: taken unscaled
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skin::CaretIndexFromX(widths, c.x, c.scroll, c.windowWidth, 300), c.k) << c.x << " " << c.scroll;
  }
  EXPECT_EQ(skin::CaretIndexFromX({0}, 50, 0, 300, 300), 0);  // empty text
}

TEST(EditCaret, KeepInViewUsesSignedArithmetic) {
  struct Case {
    float width;
    int scroll, kept;
  } const cases[] = {
      {100, 0, 0},    {301, 0, 1},     {650.7f, 0, 350}, {650, 350, 350}, {200, 350, 50},
      {100, 250, 0},  // one field width back, not below 0 (never wraps)
      {0, 0, 0},      {0, 10, 0},      {299, -5, 0},     // a negative offset is put right
  };
  for (const Case& c : cases) EXPECT_EQ(skin::KeepCaretInView(c.width, c.scroll, 300), c.kept) << c.width << " " << c.scroll;
  struct Clamp {
    int caret, length, kept;
  } const clamps[] = {{-1, 0, -1}, {0, 0, -1}, {5, 3, 2}, {-7, 3, -1}, {1, 3, 1}};
  for (const Clamp& c : clamps) EXPECT_EQ(skin::ClampCaret(c.caret, c.length), c.kept);
}

// Builds a buffer holding text with a drag from prefix `from` to prefix `to`.
EditBuffer Dragged(const std::wstring& text, int from, int to) {
  EditBuffer buffer;
  buffer.SetText(text);
  buffer.Press(from, from * 10);
  buffer.Drag(to * 10);
  buffer.Release(to);
  return buffer;
}

TEST(EditSelection, TypingOverASelectionRemovesItOnceByPosition) {
  struct Case {
    std::wstring text;
    int from, to;
    wchar_t typed;
    std::wstring result;
    int caret;
  } const cases[] = {
      {L"abcdef", 3, 6, L'x', L"abcx", 3},
      {L"abcdef", 6, 3, L'x', L"abcx", 3},     // dragged right to left
      {L"abcabc", 3, 6, L'x', L"abcx", 3},     // the same text earlier stays: by position
      {L"abcabc", 0, 3, L'x', L"xabc", 0},
      {L"abcdef", 2, 2, L'x', L"abxcdef", 2},  // a click selects nothing: insert at the caret
      {L"abc", 0, 3, L'x', L"x", 0},
  };
  for (const Case& c : cases) {
    EditBuffer buffer = Dragged(c.text, c.from, c.to);
    EXPECT_TRUE(buffer.Type(c.typed));
    EXPECT_EQ(buffer.Text(), c.result) << c.from << ".." << c.to;
    EXPECT_EQ(buffer.Caret(), c.caret) << c.from << ".." << c.to;
    EXPECT_FALSE(buffer.HasSelection());
  }
}

TEST(EditSelection, DeleteAndBackspaceOnASelectionRemoveTheSelectionOnly) {
  for (const bool useDelete : {false, true}) {
    EditBuffer buffer = Dragged(L"abcdef", 1, 3);
    EXPECT_EQ(buffer.SelectedText(), L"bc");
    EXPECT_TRUE(useDelete ? buffer.Delete() : buffer.Backspace());
    EXPECT_EQ(buffer.Text(), L"adef");
    EXPECT_EQ(buffer.Caret(), 0);
    // Without a selection both remove the character before the caret.
    EXPECT_TRUE(useDelete ? buffer.Delete() : buffer.Backspace());
    EXPECT_EQ(buffer.Text(), L"def");
    EXPECT_EQ(buffer.Caret(), -1);
    EXPECT_FALSE(useDelete ? buffer.Delete() : buffer.Backspace());  // nothing before the caret
    EXPECT_EQ(buffer.Text(), L"def");
  }
}

TEST(EditSelection, ASelectionStaleAfterSetTextIsClampedToTheText) {
  EditBuffer buffer = Dragged(L"abcdef", 2, 6);
  buffer.SetText(L"ab");  // a new text clears the selection
  EXPECT_FALSE(buffer.HasSelection());
  EXPECT_EQ(buffer.Caret(), 1);  // at the end
  EXPECT_TRUE(buffer.Type(L'c'));
  EXPECT_EQ(buffer.Text(), L"abc");
  const skin::TextRange range = skin::OrderedRange(9, 2, 4);
  EXPECT_EQ(range.begin, 2);
  EXPECT_EQ(range.end, 4);
}

TEST(EditKeys, TypingCaretKeysAndSelectAll) {
  EditBuffer buffer;
  EXPECT_TRUE(buffer.Type(L'a'));
  EXPECT_TRUE(buffer.Type(L'b'));
  EXPECT_TRUE(buffer.Backspace());
  EXPECT_EQ(buffer.Text(), L"a");
  EXPECT_EQ(buffer.Caret(), 0);  // after the first character
  EXPECT_FALSE(buffer.Type(L'\r'));  // control characters are not text
  EXPECT_FALSE(buffer.Type(0x16));
  EXPECT_EQ(buffer.Text(), L"a");
  EXPECT_TRUE(buffer.Left());
  EXPECT_FALSE(buffer.Left());
  EXPECT_EQ(buffer.Caret(), -1);
  EXPECT_TRUE(buffer.Type(L'z'));
  EXPECT_EQ(buffer.Text(), L"za");
  EXPECT_TRUE(buffer.Right());
  EXPECT_FALSE(buffer.Right());
  buffer.SelectAll();
  EXPECT_EQ(buffer.SelectedText(), L"za");
  EXPECT_FALSE(buffer.Left());  // caret keys rest while everything is selected
  EXPECT_TRUE(buffer.Type(L'q'));
  EXPECT_EQ(buffer.Text(), L"q");
  EXPECT_EQ(buffer.Caret(), 0);
}

TEST(EditClipboard, PasteKeepsTheCaretAndDropsControlCharacters) {
  EditBuffer buffer;
  buffer.SetText(L"ad");
  buffer.Left();  // caret after 'a'
  EXPECT_TRUE(buffer.Paste(L"b\r\nc\t"));
  EXPECT_EQ(buffer.Text(), L"abcd");
  EXPECT_EQ(buffer.Caret(), 0);
  EXPECT_FALSE(buffer.Paste(L"\r\n"));
  EXPECT_EQ(skin::PrintableOnly(std::wstring(L"x\0y", 3)), L"xy");

  EditBuffer cut = Dragged(L"hello world", 6, 11);
  EXPECT_EQ(cut.Cut(), L"world");
  EXPECT_EQ(cut.Text(), L"hello ");
  EXPECT_EQ(cut.Cut(), L"");  // nothing selected any more
  cut.SelectAll();
  EXPECT_EQ(cut.Cut(), L"hello ");
  EXPECT_EQ(cut.Text(), L"");
  EXPECT_EQ(cut.Caret(), -1);
}

}  // namespace

namespace {

vexlo::SceneList RowsNamed(const std::vector<std::wstring>& names) {
  vexlo::SceneList rows;
  int id = static_cast<int>(names.size());
  for (const auto& name : names) {
    vexlo::LayerRecord row;
    row.Id = --id;
    row.Label = name;
    rows.push_back(row);
  }
  return rows;
}

TEST(ScrollListDrop, MovesBeforeTheTargetOrToTheEndAndRenumbersFromTheTop) {
  struct Case {
    int target, moved;
    bool afterLast, moves;
    std::vector<std::wstring> after;
  } const cases[] = {
      {3, 0, false, true, {L"d", L"a", L"b", L"c"}},   // the bottom row onto the top row
      {1, 3, false, true, {L"b", L"a", L"c", L"d"}},   // the top row before the third
      {0, 3, true, true, {L"b", L"c", L"d", L"a"}},    // below the last row
      {2, 2, false, true, {L"a", L"b", L"c", L"d"}},   // onto itself: order kept
      {9, 2, false, false, {L"a", L"b", L"c", L"d"}},  // no such target
      {2, 9, false, false, {L"a", L"b", L"c", L"d"}},  // no such row
  };
  for (const Case& c : cases) {
    vexlo::SceneList rows = RowsNamed({L"a", L"b", L"c", L"d"});
    EXPECT_EQ(skin::MoveLayerRow(rows, c.target, c.moved, c.afterLast, 17), c.moves) << c.target << " " << c.moved;
    std::vector<std::wstring> names;
    for (size_t i = 0; i < rows.size(); ++i) {
      names.push_back(rows[i].Label);
      EXPECT_EQ(rows[i].Id, 3 - static_cast<int>(i));
      if (c.moves) EXPECT_FLOAT_EQ(rows[i].Row.Top, 17.0f * static_cast<float>(i));
    }
    EXPECT_EQ(names, c.after) << c.target << " " << c.moved;
  }
}

}  // namespace
