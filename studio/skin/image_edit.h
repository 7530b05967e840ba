#pragma once
// CImageEdit: the skinned single-line text field. It takes over a push button of its
// dialog's template and draws its own text, caret and selection in the parent's
// composition; keys, mouse and clipboard are its own. Ctrl+V, Ctrl+C and Ctrl+X are hot keys
// of the field's window, held only while the field has the keyboard focus.
//
//   CImageEdit m_text;                                   // DDX_Control'd to a push button
//   m_text.LoadImages(); AddComposedChild(&m_text);      // in OnCreate
//   m_text.SetText(L"Marquee demo...", 15);              // in OnInitDialog
//   std::wstring text = m_text.GetText();                // on OK

#include <memory>
#include <string>
#include <vector>

#include "edit_rules.h"
#include "image_wnd.h"

class CImageEdit : public CImageWnd {
 public:
  static constexpr int kFieldWidth = 300;
  static constexpr int kFieldHeight = 19;
  static constexpr int kTextAreaWidth = 1024;
  static constexpr UINT_PTR kCaretTimer = 0;
  static constexpr UINT kCaretPeriodMs = 600;
  static constexpr int kPasteHotKey = 1001;
  static constexpr int kCopyHotKey = 1002;
  static constexpr int kCutHotKey = 1003;

  CImageEdit();
  ~CImageEdit() override;

  // Loads the field background (298) and the two caret phases (299, 300).
  void LoadImages();
  void ReloadImages() override;
  void ReleaseImages() override;

  // A non-empty text replaces the contents and enables the window; otherwise the field is
  // emptied. The caret goes to the end of the text, kept in view.
  void SetText(const wchar_t* text, int length);
  const std::wstring& GetText() const { return m_buffer.Text(); }

  void Draw(Gdiplus::Graphics& graphics) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // For checks.
  const skin::EditBuffer& Buffer() const { return m_buffer; }
  int ScrollOffset() const { return m_scrollOffset; }
  bool HasHotKeys() const { return m_bHotKeys; }
  bool IsCaretShown() const { return m_pCaretImage != nullptr; }
  // Width of the first count characters in the field's font.
  float PrefixWidth(int count);

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnSetFocus(CWnd* previous);
  void OnKillFocus(CWnd* next);
  void OnTimer(UINT_PTR id);
  UINT OnGetDlgCode();
  void OnHotKey(UINT id, UINT modifiers, UINT key);
  void OnDestroy();

 private:
  std::vector<float> PrefixWidths();
  int CaretIndexAt(int x);
  void KeepCaretInView();
  void RestartCaretTimer();
  void RegisterHotKeys();
  void UnregisterHotKeys();
  bool HandleKeyDown(UINT key);
  void Paste();
  void Copy();
  void Cut();
  void EnsureDrawingObjects();

  skin::EditBuffer m_buffer;
  int m_scrollOffset = 0;
  std::wstring m_lastPrefix;
  bool m_bBlink = false;
  bool m_bHotKeys = false;
  CSkinImage* m_pCaretImage = nullptr;
  SkinImagePtr m_caretOn, m_caretOff;
  std::unique_ptr<Gdiplus::Font> m_font, m_boldFont;
  std::unique_ptr<Gdiplus::SolidBrush> m_brush;
  std::unique_ptr<Gdiplus::StringFormat> m_format;
  std::unique_ptr<Gdiplus::Bitmap> m_measureBitmap;
  std::unique_ptr<Gdiplus::Graphics> m_measure;

  DECLARE_MESSAGE_MAP()
};
