#pragma once
// The edit field's text, caret and selection, free of windows: caret from a pointer x,
// keeping the caret in view, and the editing operations with their selection arithmetic.
// The caret is the index of the character just before it: -1 puts it before the first.

#include <string>
#include <vector>

namespace skin {

// The index k (0 .. text length) of the first prefix whose width reaches the pointer:
// prefixWidths[k] is the width of the first k characters (k = 0 .. length). The field's
// picture (fieldWidth pixels) is drawn stretched to the window (windowWidth pixels), so a
// window x is scaled back to the picture first; negative x counts as 0.
int CaretIndexFromX(const std::vector<float>& prefixWidths, int x, int scrollOffset, int windowWidth, int fieldWidth);

// -1 .. length - 1.
int ClampCaret(int caret, int length);

// The scroll offset after the caret moved to caretWidth (the width of the text up to it):
// past the right edge the caret lands on it; before the left edge the view goes back one
// field width, never below 0.
int KeepCaretInView(float caretWidth, int scrollOffset, int fieldWidth);

struct TextRange {
  int begin = 0;
  int end = 0;
  int Length() const { return end - begin; }
  bool Empty() const { return end <= begin; }
};
// The characters between two positions, in order, clamped to 0 .. length.
TextRange OrderedRange(int a, int b, int length);

// Drops characters below 0x20 (line breaks, tabs, control keys).
std::wstring PrintableOnly(const std::wstring& text);

class EditBuffer {
 public:
  const std::wstring& Text() const { return m_text; }
  int Length() const { return static_cast<int>(m_text.size()); }
  int Caret() const { return m_caret; }

  // The contents; the caret goes to the end.
  void SetText(std::wstring text);

  // Pointer: a press at prefix k starts a selection there; a move extends the drag
  // highlight; the release at k ends it; a double click selects everything.
  void Press(int k, int widthK);
  void Drag(int widthK);
  void Release(int k);
  void SelectAll();

  // Keys. Each answers whether the text or the caret changed.
  bool Type(wchar_t character);  // replaces a selection; control characters are dropped
  bool Backspace();              // the selection, else the character before the caret
  bool Delete();                 // as Backspace: the field removes what is before the caret
  bool Left();
  bool Right();
  // Inserts after the caret (printable characters only); the caret stays where it was.
  bool Paste(const std::wstring& text);
  // The selected text, removed from the field.
  std::wstring Cut();

  bool HasSelection() const;
  TextRange Selection() const;  // empty without a selection
  std::wstring SelectedText() const;

  bool IsAllSelected() const { return m_allSelected; }
  bool IsSelecting() const { return m_selecting; }
  bool IsSelectionDone() const { return m_selectionDone; }
  int AnchorX() const { return m_anchorX; }
  int EndX() const { return m_endX; }

 private:
  // Removes the selection once, by position; true when something was removed.
  bool DeleteSelection();
  void ClearSelection();
  void Clamp() { m_caret = ClampCaret(m_caret, Length()); }

  std::wstring m_text;
  int m_caret = -1;
  bool m_allSelected = false;
  bool m_selecting = false;
  bool m_selectionDone = false;
  int m_anchorX = 0, m_endX = 0;
  int m_selStart = 0, m_selEnd = 0;
};

}  // namespace skin
