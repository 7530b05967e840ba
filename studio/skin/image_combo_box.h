#pragma once
// The skinned drop-down lists. Neither has a drop-down window: an open list grows the
// control's own window over the list area (on top of its siblings) and is drawn by the
// control inside the parent's composition.
//   CImageComboBox   shows five rows at a time and scrolls with a CImageScrollBar thumb and
//                    two arrow buttons that it shows while open (the font list);
//   CImageComboBox2  shows every row (the size list, the channel list).
//
//   m_size.SetImages(326, 325, 324, 327, 328, 329); AddComposedChild(&m_size);   // OnCreate
//   m_size.SetGeometry(46, 19); m_size.AddString(L"30", 3); m_size.SetCurSel(0); // OnInitDialog
//   // UM_SKIN_SELCHANGE from the box: read GetCurSel() / GetSelectedItem(...)

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "image_scroll_bar.h"
#include "image_wnd.h"

struct ComboItem {
  int index = 0;
  const wchar_t* text = nullptr;  // the box's own copy, valid while the box lives
  RECT row{};                     // where the row was last laid out (parent client coordinates)
  int highlighted = 0;
};

class CImageComboBase : public CImageWnd {
 public:
  CImageComboBase();
  ~CImageComboBase() override;

  // Box width x height; the list starts empty below it.
  void SetGeometry(int width, int height);
  // Appends an item (length counts the terminator); answers its index.
  int AddString(const wchar_t* text, int length);
  // Selects index and tells the parent (UM_SKIN_SELCHANGE). An index past the items selects
  // the first without a message; a negative one is refused (false, nothing changes).
  bool SetCurSel(int index);
  int GetCurSel() const { return m_nSelected; }
  // Copies the selected item into destination and answers the selection; with no items the
  // destination is not touched.
  int GetSelectedItem(ComboItem* destination) const;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  const wchar_t* ItemText(int index) const;

  bool IsOpen() const { return m_bOpen; }
  // Closes an open list from outside: the window shrinks back to the box at once, so the
  // invisible list area no longer covers the controls below it.
  void Close();

  void Draw(Gdiplus::Graphics& graphics) override;
  void ReloadImages() override;
  void ReleaseImages() override;

  RECT BoxRect() const { return m_box; }
  RECT ListRect() const { return m_list; }
  int HighlightedItem() const;

 protected:
  // The six images: box normal, hover and pressed, one kept but not drawn, list background,
  // row highlight.
  void LoadSixImages(const std::array<UINT, 6>& ids);
  virtual int FirstVisible() const { return 0; }
  virtual int MaxShownRows() const { return GetCount(); }
  virtual bool ListGrowsWithItem(int /*count*/) const { return true; }
  virtual void ShowHelpers(bool) {}
  virtual bool IsHelper(HWND) const { return false; }
  // The list's top row after SetCurSel chose index (0 or more; 0 after a refused index).
  virtual void ShowSelectionAtTop(int) {}
  // Grows or shrinks the window to the open state and lays the shown rows out.
  void ApplyOpenState();
  void SelectFromScroll(int first);

  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseHover(UINT flags, CPoint point);
  void OnKillFocus(CWnd* next);

  bool m_bOpen = false;
  int m_nSelected = 0;
  std::vector<ComboItem> m_items;

 private:
  POINT ToParent(CPoint point) const;
  void LayOutRows();
  void ClearHighlights();

  RECT m_box{0, 0, 40, 15};
  RECT m_list{0, 15, 40, 15};
  std::vector<std::unique_ptr<std::wstring>> m_texts;
  std::array<UINT, 3> m_extraIds{};
  SkinImagePtr m_unusedImage, m_listImage, m_highlightImage;
  std::unique_ptr<Gdiplus::Font> m_font;
  std::unique_ptr<Gdiplus::SolidBrush> m_brush;

  DECLARE_MESSAGE_MAP()
};

class CImageComboBox : public CImageComboBase {
 public:
  static constexpr int kVisibleRows = 5;
  static constexpr int kMaxItems = 15;
  static constexpr int kWheelStep = 5;  // thumb pixels per wheel step

  // 294, 293, 292, 295, 296, 297.
  void LoadImages();
  // The thumb and arrows shown while the list is open (siblings in the same dialog).
  void SetHelpers(CImageScrollBar* thumb, CImageWnd* up, CImageWnd* down);
  int GetFirstVisible() const { return m_nFirstVisible; }

 protected:
  int FirstVisible() const override { return m_nFirstVisible; }
  int MaxShownRows() const override { return kVisibleRows; }
  bool ListGrowsWithItem(int count) const override { return count <= kVisibleRows; }
  void ShowHelpers(bool show) override;
  bool IsHelper(HWND window) const override;
  void ShowSelectionAtTop(int index) override;

  LRESULT OnScrollPos(WPARAM position, LPARAM);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

 private:
  int m_nFirstVisible = 0;
  CImageScrollBar* m_pThumb = nullptr;
  CImageWnd* m_pUp = nullptr;
  CImageWnd* m_pDown = nullptr;

  DECLARE_MESSAGE_MAP()
};

class CImageComboBox2 : public CImageComboBase {
 public:
  // Box normal, hover, pressed, one not drawn, list background, row highlight.
  void SetImages(UINT normal, UINT hover, UINT pressed, UINT unused, UINT list, UINT highlight);
};
