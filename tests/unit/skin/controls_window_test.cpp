// The input controls on real windows under Wine with the studio's skin pictures: the layer
// list fed the owner's mouse events, the combo boxes, the scroll thumb and the edit field in
// a real skinned dialog, and the clipboard hot keys against another window.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx_layered.h"
#include "controls_test_ids.h"
#include "image_combo_box.h"
#include "image_edit.h"
#include "image_scroll_bar.h"
#include "image_scroll_list.h"
#include "skin_defs.h"
#include "skin_ids.h"
#include "transparent_dlg.h"

namespace {

CGdiplusSession g_gdiplus;

struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool dropAfterLast;
};

// A real hidden window that records every layer-list message it is sent.
class CLayerOwner : public CWnd {
 public:
  CLayerOwner() { CreateEx(0, nullptr, L"owner", WS_POPUP, 0, 0, 10, 10); }
  ~CLayerOwner() override { DestroyWindow(); }
  std::vector<Sent> sent;
  int redraws = 0;
  std::vector<Sent> Of(UINT message) const {
    std::vector<Sent> found;
    for (const Sent& s : sent) {
      if (s.message == message) found.push_back(s);
    }
    return found;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_SKIN_REDRAW) ++redraws;
    if (message >= UM_LAYER_SELECTED && message <= UM_LAYER_VISIBILITY) {
      sent.push_back({message, wParam, lParam, CImageScrollList::IsDropAfterLast()});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::unique_ptr<CImageScrollList> MakeList(HWND owner) {
  return std::make_unique<CImageScrollList>(
      LoadSkinImage(IDB_LIST_UP_NORMAL), LoadSkinImage(IDB_LIST_UP_HOVER), LoadSkinImage(IDB_LIST_DOWN_NORMAL),
      LoadSkinImage(IDB_LIST_DOWN_HOVER), nullptr, nullptr, LoadSkinImage(IDB_LAYER_VISIBLE_ICON),
      LoadSkinImage(IDB_LAYER_HIDDEN_ICON), LoadSkinImage(IDB_LAYER_ROW), LoadSkinImage(IDB_LAYER_ROW_HIGHLIGHTED), owner,
      132, 614, 218, 84);
}

void AddRows(CImageScrollList& list, int count) {
  for (int i = 0; i < count; ++i) {
    const std::wstring name = L"Layer " + std::to_wstring(i);
    vexlo::LayerRecord text;
    text.Kind = static_cast<int32_t>(LayerKind::Text);
    text.Text.Id = 40 + i;
    list.AddLayerRow(name.c_str(), static_cast<int>(name.size()) + 1, text);
  }
}

// Owner coordinates of row i's centre and of its eye icon (nothing scrolled).
float RowY(int i) { return 614.0f + 17.0f * static_cast<float>(i) + 8.0f; }
constexpr float kRowX = 240.0f;
constexpr float kEyeX = 139.0f;

void Click(CImageScrollList& list, float x, float y) {
  list.HandleMouse(WM_LBUTTONDOWN, x, y);
  list.HandleMouse(WM_LBUTTONUP, x, y);
}

void Drag(CImageScrollList& list, float fromY, float toY) {
  list.HandleMouse(WM_LBUTTONDOWN, kRowX, fromY);
  list.HandleMouse(WM_MOUSEMOVE, kRowX, (fromY + toY) / 2);
  list.HandleMouse(WM_MOUSEMOVE, kRowX, toY);
  list.HandleMouse(WM_LBUTTONUP, kRowX, toY);
}

std::vector<int> Ids(const CImageScrollList& list) {
  std::vector<int> ids;
  for (const auto& row : list.Rows()) ids.push_back(row.Id);
  return ids;
}

std::vector<std::wstring> Names(const CImageScrollList& list) {
  std::vector<std::wstring> names;
  for (const auto& row : list.Rows()) names.push_back(row.Label);
  return names;
}

TEST(LayerList, RowsGoOnTopWithTheNextIdAndKeepTheirRecord) {
  CLayerOwner owner;
  auto list = MakeList(owner.m_hWnd);
  AddRows(*list, 3);
  EXPECT_EQ(Ids(*list), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(list->Rows().front().Text.Id, 42);
  EXPECT_EQ(list->Rows().front().Visible, 1);
  vexlo::LayerRecord selected;
  selected.Id = -5;
  EXPECT_FALSE(list->GetSelectedLayer(selected));
  EXPECT_EQ(selected.Id, -5);  // untouched
  list->SelectLayerRow(1, LayerKind::Text);
  ASSERT_TRUE(list->GetSelectedLayer(selected));
  EXPECT_EQ(selected.Label, L"Layer 1");
  list->SelectLayerRow(1, LayerKind::Image);  // the kind must match too
  EXPECT_FALSE(list->GetSelectedLayer(selected));
  EXPECT_EQ(list->RenameLayerRow(L"Renamed\0tail", 13, 0), 3);
  EXPECT_EQ(list->Rows().back().Label, L"Renamed");
  // Three rows (content 51, view 84): the thumb fills its track and the arrows do not scroll.
  EXPECT_FLOAT_EQ(list->VisibleFractionNow(), 1);
  EXPECT_FLOAT_EQ(list->ThumbRect().height, 56);
  list->ScrollDown();
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
}

TEST(LayerList, APressSelectsAndAnEyeClickOnlyFlipsVisibility) {
  CLayerOwner owner;
  auto list = MakeList(owner.m_hWnd);
  AddRows(*list, 3);
  Click(*list, kRowX, RowY(1));
  ASSERT_EQ(owner.Of(UM_LAYER_SELECTED).size(), 1u);
  EXPECT_EQ(list->Rows()[1].Selected, 1);
  owner.sent.clear();
  Click(*list, kEyeX, RowY(2));
  const auto visibility = owner.Of(UM_LAYER_VISIBILITY);
  ASSERT_EQ(visibility.size(), 1u);
  EXPECT_EQ(visibility[0].wParam, 0u);  // the bottom row has id 0
  EXPECT_EQ(visibility[0].lParam, 0);
  EXPECT_EQ(list->Rows()[2].Visible, 0);
  EXPECT_EQ(list->Rows()[1].Selected, 1);  // the selection stays
  EXPECT_TRUE(owner.Of(UM_LAYER_MOVED).empty());
  EXPECT_FALSE(list->IsRowDragPending());
  Click(*list, kEyeX, RowY(2));
  EXPECT_EQ(owner.Of(UM_LAYER_VISIBILITY).back().lParam, 1);
  list->HandleMouse(WM_LBUTTONDBLCLK, kRowX, RowY(0));
  EXPECT_EQ(owner.Of(UM_LAYER_OPEN).size(), 1u);
}

TEST(LayerList, DropsReportIdsFromBeforeTheMoveAndRenumberFromTheTop) {
  CLayerOwner owner;
  auto list = MakeList(owner.m_hWnd);
  AddRows(*list, 4);  // ids 3 2 1 0: "Layer 3" .. "Layer 0"
  struct Case {
    int from, to;
    bool belowLast;
    bool moves;
    WPARAM target;
    LPARAM moved;
    std::vector<std::wstring> after;
  } const cases[] = {
      {1, 1, false, false, 0, 0, {L"Layer 3", L"Layer 2", L"Layer 1", L"Layer 0"}},  // onto itself
      {3, 0, false, true, 3, 0, {L"Layer 0", L"Layer 3", L"Layer 2", L"Layer 1"}},
      {0, 2, false, true, 1, 3, {L"Layer 3", L"Layer 0", L"Layer 2", L"Layer 1"}},  // before the target
      {0, 0, true, true, 0, 3, {L"Layer 0", L"Layer 2", L"Layer 1", L"Layer 3"}},  // below the last row
  };
  for (const Case& c : cases) {
    owner.sent.clear();
    Drag(*list, RowY(c.from), c.belowLast ? 614.0f + 80.0f : RowY(c.to));
    const auto moved = owner.Of(UM_LAYER_MOVED);
    ASSERT_EQ(moved.size(), c.moves ? 1u : 0u) << c.from << "->" << c.to;
    if (c.moves) {
      EXPECT_EQ(moved[0].wParam, c.target);
      EXPECT_EQ(moved[0].lParam, c.moved);
      EXPECT_EQ(moved[0].dropAfterLast, c.belowLast);
    }
    EXPECT_EQ(Names(*list), c.after) << c.from << "->" << c.to;
    EXPECT_EQ(Ids(*list), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_FALSE(list->IsDropMarkerShown());
  }
}

TEST(LayerList, ARowDragShowsTheMarkerAndAReleaseOutsideLeavesItPending) {
  CLayerOwner owner;
  auto list = MakeList(owner.m_hWnd);
  AddRows(*list, 3);
  CLayeredSurface surface;
  ASSERT_TRUE(surface.Create(400, 720));
  list->HandleMouse(WM_LBUTTONDOWN, kRowX, RowY(2));
  list->HandleMouse(WM_MOUSEMOVE, kRowX, RowY(1));
  EXPECT_TRUE(list->IsDropMarkerShown());
  Gdiplus::Graphics* g = surface.BeginFrame();
  list->DrawDropMarker(*g);
  EXPECT_EQ(surface.PixelAt(150, 614 + 17), 0xFFFF0000u);  // the top of row 1
  list->HandleMouse(WM_LBUTTONUP, 600, 300);                // outside the view
  EXPECT_TRUE(list->IsRowDragPending());
  EXPECT_TRUE(owner.Of(UM_LAYER_MOVED).empty());
  list->HandleMouse(WM_MOUSEMOVE, kRowX, RowY(0));
  list->HandleMouse(WM_LBUTTONUP, kRowX, RowY(0));  // a later release inside ends it
  EXPECT_FALSE(list->IsRowDragPending());
  ASSERT_EQ(owner.Of(UM_LAYER_MOVED).size(), 1u);
  EXPECT_EQ(owner.Of(UM_LAYER_MOVED)[0].wParam, 2u);
  EXPECT_EQ(owner.Of(UM_LAYER_MOVED)[0].lParam, 0);
}

TEST(LayerList, TenRowsScrollByArrowAndThumbAndRemovingTheLastRowClearsTheList) {
  CLayerOwner owner;
  auto list = MakeList(owner.m_hWnd);
  AddRows(*list, 10);  // content 170, view 84
  EXPECT_FLOAT_EQ(list->VisibleFractionNow(), 84.0f / 170);
  list->ScrollDown();
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 17.0f / 86);
  list->ScrollUp();
  list->ScrollUp();
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  // Drag the thumb to the bottom: the last row ends at the view's bottom edge.
  const skin::FloatRect thumb = list->ThumbRect();
  list->HandleMouse(WM_LBUTTONDOWN, thumb.x + 2, thumb.y + 2);
  EXPECT_EQ(list->ThumbColor(), CImageScrollList::kThumbPressed);
  list->HandleMouse(WM_MOUSEMOVE, thumb.x + 2, thumb.y + 200);
  list->HandleMouse(WM_LBUTTONUP, thumb.x + 2, thumb.y + 200);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 1);
  EXPECT_FLOAT_EQ(list->ThumbRect().y + list->ThumbRect().height, 686 - 2);
  Click(*list, kRowX, 614 + 83);  // the view's bottom pixel row: the last row
  EXPECT_EQ(list->Rows().back().Selected, 1);
  // Down to nothing: every removal leaves a consistent list, the last one the cleared state.
  while (!list->Rows().empty()) {
    const auto& last = list->Rows().back();
    list->RemoveLayerRow(last.Id, static_cast<LayerKind>(last.Kind));
  }
  EXPECT_FALSE(list->HasContentBitmap());
  EXPECT_FLOAT_EQ(list->VisibleFractionNow(), 1);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  EXPECT_FLOAT_EQ(list->ThumbRect().height, 56);
  CLayeredSurface surface;
  ASSERT_TRUE(surface.Create(400, 720));
  list->Draw(*surface.BeginFrame());
  owner.sent.clear();
  Click(*list, kRowX, RowY(0));
  EXPECT_EQ(owner.Of(UM_LAYER_SELECTED).size(), 1u);  // still sent; nothing selected, no drag
  EXPECT_FALSE(list->IsRowDragPending());
  vexlo::LayerRecord screen;
  screen.Kind = static_cast<int32_t>(LayerKind::Screen);
  EXPECT_EQ(list->AddLayerRow(L"Again", 6, screen), 1);
  EXPECT_EQ(list->Rows().front().Id, 0);
  EXPECT_TRUE(list->HasContentBitmap());
}

// A skinned dialog holding one of each windowed input control and a plain other control.
class CControlsProbeDlg : public CTransparentDlg {
 public:
  CControlsProbeDlg() : CTransparentDlg(IDD_CONTROLS_TEST) {}
  CImageEdit edit;
  CImageComboBox font;
  CImageComboBox2 size;
  CImageScrollBar thumb;
  CImageWnd other;
  int selChanges = 0;
  std::vector<int> scrollPositions;

 protected:
  int OnCreate(LPCREATESTRUCT) {
    SetBackground(IDB_TEXT_DIALOG_BACKGROUND);
    edit.LoadImages();
    font.LoadImages();
    size.SetImages(326, 325, 324, 327, 328, 329);
    thumb.LoadImages(275, 274, 274);
    other.LoadImages(304, 305, 306);
    for (CImageWnd* child : std::initializer_list<CImageWnd*>{&other, &edit, &size, &font, &thumb}) {
      AddComposedChild(child);
    }
    return 0;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEST_EDIT, edit);
    DDX_Control(dx, IDC_TEST_FONT, font);
    DDX_Control(dx, IDC_TEST_SIZE, size);
    DDX_Control(dx, IDC_TEST_THUMB, thumb);
    DDX_Control(dx, IDC_TEST_OTHER, other);
  }
  BOOL OnInitDialog() override {
    CTransparentDlg::OnInitDialog();
    ::SetWindowPos(m_hWnd, nullptr, 30, 30, 387, 236, SWP_NOZORDER | SWP_NOACTIVATE);
    edit.MoveWindow(59, 49, 300, 19);
    font.MoveWindow(59, 81, 110, 19);
    size.MoveWindow(209, 81, 46, 19);
    other.MoveWindow(209, 120, 46, 19);
    thumb.SetThumbRect({168, 110, 179, 138});
    font.SetGeometry(110, 19);
    size.SetGeometry(46, 19);
    font.SetHelpers(&thumb, nullptr, nullptr);
    return TRUE;
  }
  LRESULT OnSelChange(WPARAM, LPARAM) {
    ++selChanges;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CControlsProbeDlg, CTransparentDlg)
  ON_WM_CREATE()
  ON_MESSAGE(UM_SKIN_SELCHANGE, &CControlsProbeDlg::OnSelChange)
END_MESSAGE_MAP()

CRect WindowRectInParent(const CImageWnd& control) { return control.RectInParent(); }

class InputControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(dialog.m_hWnd);
  }
  // Client coordinates of a point of the dialog, as the control's own client point.
  static LPARAM Local(const CImageWnd& control, int dialogX, int dialogY) {
    const CRect rect = control.RectInParent();
    return MAKELPARAM(dialogX - rect.left, dialogY - rect.top);
  }
  CControlsProbeDlg dialog;
};

TEST_F(InputControls, SetCurSelRefusesNegativeIndicesAndResetsPastTheEnd) {
  ComboItem untouched;
  untouched.index = 77;
  EXPECT_EQ(dialog.size.GetSelectedItem(&untouched), 0);
  EXPECT_EQ(untouched.index, 77);  // no items: the destination is not touched
  for (const wchar_t* text : {L"30", L"50", L"70"}) dialog.size.AddString(text, 3);
  EXPECT_TRUE(dialog.size.SetCurSel(2));
  EXPECT_EQ(dialog.selChanges, 1);
  EXPECT_FALSE(dialog.size.SetCurSel(-1));
  EXPECT_EQ(dialog.size.GetCurSel(), 2);
  EXPECT_FALSE(dialog.size.SetCurSel(3));
  EXPECT_EQ(dialog.size.GetCurSel(), 0);
  EXPECT_EQ(dialog.selChanges, 1);
  ComboItem item;
  EXPECT_EQ(dialog.size.GetSelectedItem(&item), 0);
  EXPECT_STREQ(item.text, L"30");
}

TEST_F(InputControls, AListWithFewerRowsThanShownNeverChoosesPastItsLastItem) {
  for (const wchar_t* text : {L"Arial", L"Tahoma"}) dialog.font.AddString(text, 7);
  dialog.font.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Local(dialog.font, 100, 90));
  dialog.font.SendMessage(WM_LBUTTONUP, 0, Local(dialog.font, 100, 90));
  ASSERT_TRUE(dialog.font.IsOpen());
  EXPECT_EQ(WindowRectInParent(dialog.font).Height(), 19 * 3);
  EXPECT_TRUE(dialog.thumb.m_bVisible);
  // Where a third row would be: outside the two-row window, and no row either way.
  dialog.font.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Local(dialog.font, 100, 81 + 19 * 3 + 5));
  EXPECT_TRUE(dialog.font.IsOpen());
  EXPECT_EQ(dialog.selChanges, 0);
  dialog.font.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Local(dialog.font, 100, 81 + 19 * 2 + 5));
  EXPECT_FALSE(dialog.font.IsOpen());
  EXPECT_EQ(dialog.font.GetCurSel(), 1);
  EXPECT_EQ(dialog.selChanges, 1);
  EXPECT_EQ(WindowRectInParent(dialog.font).Height(), 19);
  EXPECT_FALSE(dialog.thumb.m_bVisible);
}

TEST_F(InputControls, AListClosedFromOutsideShrinksItsWindowAtOnce) {
  for (const wchar_t* text : {L"30", L"50", L"70"}) dialog.size.AddString(text, 3);
  ::SetFocus(dialog.size.m_hWnd);
  dialog.size.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Local(dialog.size, 230, 90));
  dialog.size.SendMessage(WM_LBUTTONUP, 0, Local(dialog.size, 230, 90));
  ASSERT_TRUE(dialog.size.IsOpen());
  EXPECT_EQ(WindowRectInParent(dialog.size).Height(), 76);
  // The control below the list is covered while the list is open...
  POINT below{230, 129};
  EXPECT_EQ(::ChildWindowFromPointEx(dialog.m_hWnd, below, CWP_SKIPINVISIBLE), dialog.size.m_hWnd);
  // ...and uncovered as soon as the focus leaves the list.
  ::SetFocus(dialog.other.m_hWnd);
  EXPECT_FALSE(dialog.size.IsOpen());
  EXPECT_EQ(WindowRectInParent(dialog.size).Height(), 19);
  EXPECT_EQ(::ChildWindowFromPointEx(dialog.m_hWnd, below, CWP_SKIPINVISIBLE), dialog.other.m_hWnd);
  dialog.size.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Local(dialog.size, 230, 90));
  ASSERT_TRUE(dialog.size.IsOpen());
  dialog.size.Close();
  EXPECT_EQ(WindowRectInParent(dialog.size).Height(), 19);
}

TEST_F(InputControls, TheThumbSendsFractionalPositionsAndTheListFollowsIt) {
  for (int i = 0; i < 15; ++i) {
    const std::wstring face = L"Face " + std::to_wstring(i);
    dialog.font.AddString(face.c_str(), static_cast<int>(face.size()) + 1);
  }
  EXPECT_EQ(dialog.font.ListRect().bottom - dialog.font.ListRect().top, 5 * 19);  // five rows at most
  dialog.thumb.MoveBy(1);
  EXPECT_EQ(dialog.thumb.Position(), 21);  // not 0: the position is no integer division
  EXPECT_EQ(dialog.font.GetFirstVisible(), 0);
  dialog.thumb.MoveBy(22);
  EXPECT_EQ(dialog.thumb.Position(), 489);
  EXPECT_EQ(dialog.font.GetFirstVisible(), 5);
  EXPECT_EQ(dialog.font.GetCurSel(), 5);
  dialog.thumb.MoveBy(100);  // kept on the track
  EXPECT_EQ(dialog.thumb.Offset(), 47);
  EXPECT_EQ(dialog.thumb.Position(), 1000);
  EXPECT_EQ(dialog.font.GetFirstVisible(), 10);  // rows 10 to 14
  CRect thumbRect = dialog.thumb.RectInParent();
  EXPECT_EQ(thumbRect.top, 110 + 47);
  EXPECT_EQ(thumbRect.bottom, 185);
  // The wheel moves it only while the list is open.
  dialog.font.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(dialog.thumb.Offset(), 47);
  dialog.font.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Local(dialog.font, 100, 90));
  ASSERT_TRUE(dialog.font.IsOpen());
  dialog.font.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(dialog.thumb.Offset(), 42);
  EXPECT_EQ(dialog.font.GetFirstVisible(), 9);
}

TEST_F(InputControls, SetTextPutsTheCaretAtTheEndInView) {
  dialog.edit.SetText(L"Marquee demo...", 16);
  EXPECT_EQ(dialog.edit.GetText(), L"Marquee demo...");
  EXPECT_EQ(dialog.edit.Buffer().Caret(), 14);
  EXPECT_EQ(dialog.edit.ScrollOffset(), 0);
  const std::wstring wide(90, L'W');  // wider than the 300-pixel field
  dialog.edit.SetText(wide.c_str(), static_cast<int>(wide.size()));
  const float end = dialog.edit.PrefixWidth(90);
  ASSERT_GT(end, 300);
  EXPECT_EQ(dialog.edit.ScrollOffset(), static_cast<int>(end) - 300);
  dialog.Compose();  // draws the scrolled text without trouble
  dialog.edit.SetText(nullptr, 0);
  EXPECT_EQ(dialog.edit.GetText(), L"");
  EXPECT_EQ(dialog.edit.Buffer().Caret(), -1);
  dialog.Compose();
}

TEST_F(InputControls, ClipboardKeysAreHeldOnlyWhileTheFieldHasTheFocus) {
  CWnd probe;
  ASSERT_TRUE(probe.CreateEx(0, nullptr, L"probe", WS_POPUP, 0, 0, 10, 10));
  ::SetFocus(dialog.other.m_hWnd);
  // Hovering (the cursor message) takes nothing.
  dialog.edit.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog.edit.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_FALSE(dialog.edit.HasHotKeys());
  ASSERT_TRUE(::RegisterHotKey(probe.m_hWnd, 1, MOD_CONTROL, 'V'));
  ::UnregisterHotKey(probe.m_hWnd, 1);
  ::SetFocus(dialog.edit.m_hWnd);
  ASSERT_EQ(::GetFocus(), dialog.edit.m_hWnd);
  EXPECT_TRUE(dialog.edit.HasHotKeys());
  EXPECT_FALSE(::RegisterHotKey(probe.m_hWnd, 1, MOD_CONTROL, 'V'));  // the field holds it
  ::SetFocus(dialog.other.m_hWnd);
  EXPECT_FALSE(dialog.edit.HasHotKeys());
  EXPECT_FALSE(dialog.edit.IsCaretShown());
  for (const UINT key : {'V', 'C', 'X'}) {
    EXPECT_TRUE(::RegisterHotKey(probe.m_hWnd, 2, MOD_CONTROL, key)) << static_cast<char>(key);
    ::UnregisterHotKey(probe.m_hWnd, 2);
  }
  probe.DestroyWindow();
}

TEST_F(InputControls, PasteInsertsAfterTheCaretWithoutControlCharacters) {
  dialog.edit.SetText(L"ad", 3);
  ::SetFocus(dialog.edit.m_hWnd);
  const wchar_t pasted[] = {L'b', L'\r', L'\n', L'c', L'\t', L'\0'};
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(pasted));
  ASSERT_NE(block, nullptr);
  std::memcpy(::GlobalLock(block), pasted, sizeof(pasted));
  ::GlobalUnlock(block);
  ASSERT_TRUE(::OpenClipboard(dialog.m_hWnd));
  ::EmptyClipboard();
  ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, block), nullptr);
  ::CloseClipboard();
  dialog.edit.SendMessage(WM_KEYDOWN, VK_LEFT, 0);  // not through the pre-translation: no move
  EXPECT_EQ(dialog.edit.Buffer().Caret(), 1);
  MSG left{dialog.edit.m_hWnd, WM_KEYDOWN, VK_LEFT, 0, 0, {}};
  dialog.edit.PreTranslateMessage(&left);
  EXPECT_EQ(dialog.edit.Buffer().Caret(), 0);
  dialog.edit.SendMessage(WM_HOTKEY, CImageEdit::kPasteHotKey, MAKELPARAM(MOD_CONTROL, 'V'));
  EXPECT_EQ(dialog.edit.GetText(), L"abcd");  // after the caret, without line break and tab
  EXPECT_EQ(dialog.edit.Buffer().Caret(), 0);
}

}  // namespace
