// Modal and modeless dialogs from the test's own template: endings, data exchange with a
// subclassed push button, the owner disabled while modal, timers, and PreTranslateMessage.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "afx.h"
#include "afx_test_ids.h"

namespace {

constexpr UINT_PTR kTimer = 7;
constexpr int kClickResult = 77;
constexpr int kTimerResult = 42;
constexpr int kTicksToEnd = 3;

// Takes over the template's push button; records the mouse messages it gets.
class CProbeButton : public CWnd {
 public:
  std::vector<UINT> seen;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) {
    seen.push_back(WM_LBUTTONDOWN);
    CWnd::OnLButtonDown(flags, point);
  }
  void OnLButtonUp(UINT flags, CPoint point) {
    seen.push_back(WM_LBUTTONUP);
    CWnd::OnLButtonUp(flags, point);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeButton, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

enum class Ending { ButtonClick, Timer, PostedOk, PostedClose };

class CModalProbe : public CDialogEx {
 public:
  CModalProbe(Ending ending, CWnd* owner) : CDialogEx(IDD_AFX_TEST, owner), ending_(ending) {}
  CProbeButton button;
  std::wstring name = L"first";
  int ticks = 0;
  bool created = false;
  bool ownerEnabledWhileOpen = true;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_SKIN, button);
    DDX_Text(pDX, IDC_NAME, name);
  }
  int OnCreate(LPCREATESTRUCT cs) {
    created = true;
    return CDialogEx::OnCreate(cs);
  }
  BOOL OnInitDialog() override {
    CDialogEx::OnInitDialog();
    ownerEnabledWhileOpen = ::IsWindowEnabled(m_pParentWnd->m_hWnd) != FALSE;
    switch (ending_) {
      case Ending::ButtonClick:
        button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        button.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        break;
      case Ending::Timer:
        SetTimer(kTimer, 10);
        break;
      case Ending::PostedOk:
        ::SetDlgItemTextW(m_hWnd, IDC_NAME, L"second");
        PostMessage(WM_COMMAND, IDOK);
        break;
      case Ending::PostedClose:
        ::SetDlgItemTextW(m_hWnd, IDC_NAME, L"discarded");
        PostMessage(WM_CLOSE);
        break;
    }
    return TRUE;
  }
  void OnTimer(UINT_PTR id) {
    if (id != kTimer) return CDialogEx::OnTimer(id);
    if (++ticks < kTicksToEnd) return;
    KillTimer(id);
    EndDialog(kTimerResult);
  }
  void OnClickedSkin() { EndDialog(kClickResult); }

 private:
  Ending ending_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalProbe, CDialogEx)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_SKIN, &CModalProbe::OnClickedSkin)
END_MESSAGE_MAP()

TEST(ModalDialog, EndsAsEachPathSays) {
  struct Case {
    Ending ending;
    INT_PTR result;
    const wchar_t* name;        // the member after the dialog
    std::vector<UINT> button;   // what the subclassed button saw
    int ticks;
  } cases[] = {
      {Ending::ButtonClick, kClickResult, L"first", {WM_LBUTTONDOWN, WM_LBUTTONUP}, 0},
      {Ending::Timer, kTimerResult, L"first", {}, kTicksToEnd},
      {Ending::PostedOk, IDOK, L"second", {}, 0},
      {Ending::PostedClose, IDCANCEL, L"first", {}, 0},
  };
  CDialogEx owner(IDD_AFX_TEST);
  ASSERT_TRUE(owner.Create());
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ending));
    CModalProbe dlg(c.ending, &owner);
    EXPECT_EQ(c.result, dlg.DoModal());
    EXPECT_EQ(c.name, dlg.name);
    EXPECT_EQ(c.button, dlg.button.seen);
    EXPECT_EQ(c.ticks, dlg.ticks);
    EXPECT_TRUE(dlg.created);
    EXPECT_FALSE(dlg.ownerEnabledWhileOpen);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(nullptr, dlg.button.m_hWnd);  // unbound when the dialog went
  }
}

TEST(ModalDialog, MissingTemplateFailsWithoutRunning) {
  CDialogEx dlg(4711);
  EXPECT_EQ(-1, dlg.DoModal());
}

// Records the keys the loop pre-translates; optionally swallows Escape.
class CKeyProbe : public CDialogEx {
 public:
  explicit CKeyProbe(bool swallowEscape) : CDialogEx(IDD_AFX_TEST), swallowEscape_(swallowEscape) {}
  std::vector<std::pair<HWND, WPARAM>> keys;
  bool cancelled = false;

  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN) {
      keys.emplace_back(pMsg->hwnd, pMsg->wParam);
      if (swallowEscape_ && pMsg->wParam == VK_ESCAPE) return TRUE;
    }
    return CDialogEx::PreTranslateMessage(pMsg);
  }

 protected:
  void OnCancel() override {
    cancelled = true;
    CDialogEx::OnCancel();
  }

 private:
  bool swallowEscape_;
};

TEST(ModelessDialog, PreTranslateSeesKeysPostedToAChild) {
  struct Case {
    bool swallowEscape;
    bool cancelled;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swallowEscape);
    CKeyProbe dlg(c.swallowEscape);
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(SW_SHOW);
    HWND edit = ::GetDlgItem(dlg.m_hWnd, IDC_NAME);
    ::PostMessageW(edit, WM_KEYDOWN, 'A', 1);
    ::PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
    ::PostQuitMessage(3);
    EXPECT_EQ(3, AfxRunMessageLoop());
    const std::vector<std::pair<HWND, WPARAM>> expected{{edit, 'A'}, {edit, VK_ESCAPE}};
    EXPECT_EQ(expected, dlg.keys);
    EXPECT_EQ(c.cancelled, dlg.cancelled);
    EXPECT_EQ(!c.cancelled, dlg.IsWindowVisible() != FALSE);
    // The key went on to the edit through the dialog manager, which typed it.
    EXPECT_NE(std::wstring::npos, CWnd::FromHandle(edit)->GetWindowText().find(L'a'));
    dlg.DestroyWindow();
  }
}

}  // namespace
