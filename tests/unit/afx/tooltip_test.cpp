// Tooltips on a real dialog: tools for a control and for a rectangle, read back from the
// tooltip control itself.

#include <gtest/gtest.h>

#include "afx.h"

#include <commctrl.h>

#include "afx_test_ids.h"

namespace {

TEST(ToolTip, ToolsAreRegisteredWithTheirTexts) {
  CDialogEx dlg(IDD_AFX_TEST);
  ASSERT_TRUE(dlg.Create());
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&dlg, TTS_BALLOON | TTS_NOFADE));
  EXPECT_TRUE(tip.GetStyle() & TTS_BALLOON);
  EXPECT_EQ(0, tip.GetToolCount());

  CWnd* button = dlg.GetDlgItem(IDC_SKIN);
  const CRect area(0, 0, 40, 20);
  struct Tool {
    CWnd* window;
    const CRect* rect;
    UINT_PTR id;
    const wchar_t* text;
  } tools[] = {
      {button, nullptr, 0, L"6Mbps+ upload bandwidth Required"},
      {&dlg, &area, 5, L"4Mbps+ upload bandwidth Required"},
  };
  for (const Tool& t : tools) EXPECT_TRUE(tip.AddTool(t.window, t.text, t.rect, t.id));
  EXPECT_EQ(2, tip.GetToolCount());
  for (const Tool& t : tools) EXPECT_EQ(t.text, tip.GetText(t.window, t.id));

  tip.UpdateTipText(L"changed", button);
  EXPECT_EQ(L"changed", tip.GetText(button));
  EXPECT_EQ(tools[1].text, tip.GetText(&dlg, 5));

  tip.Activate(TRUE);
  MSG relayed{button->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2), 0, {2, 2}};
  tip.RelayEvent(&relayed);
  EXPECT_EQ(2, tip.GetToolCount());

  HWND tipWindow = tip.m_hWnd;
  dlg.DestroyWindow();  // the tooltip is owned by the dialog and goes with it
  EXPECT_FALSE(::IsWindow(tipWindow));
  EXPECT_EQ(nullptr, tip.m_hWnd);
}

}  // namespace
