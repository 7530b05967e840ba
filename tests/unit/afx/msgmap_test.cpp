// Message maps: lookup along the base-class chain, dispatch through real dialog windows,
// default processing, and exceptions stopped at the window procedure.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "afx.h"
#include "afx_test_ids.h"

namespace {

constexpr UINT UM_BASE_ONLY = WM_USER + 1;     // 1025
constexpr UINT UM_OVERRIDDEN = WM_USER + 114;  // 1138
constexpr UINT UM_THROWS = WM_USER + 50;
constexpr UINT UM_UNMAPPED = WM_USER + 76;
constexpr UINT kRangeFirst = 2000, kRangeLast = 2009;

class CBaseProbe : public CDialogEx {
 public:
  CBaseProbe() : CDialogEx(IDD_AFX_TEST) {}
  static const AFX_MSGMAP* Map() { return GetThisMessageMap(); }
  std::vector<std::wstring> calls;

 protected:
  LRESULT OnBaseOnly(WPARAM wParam, LPARAM) {
    calls.push_back(L"base:1025");
    return 100 + static_cast<LRESULT>(wParam);
  }
  LRESULT OnOverridden(WPARAM, LPARAM) {
    calls.push_back(L"base:1138");
    return 1;
  }
  void OnRange(UINT id) { calls.push_back(L"base:range" + std::to_wstring(id)); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseProbe, CDialogEx)
  ON_MESSAGE(UM_BASE_ONLY, &CBaseProbe::OnBaseOnly)
  ON_MESSAGE(UM_OVERRIDDEN, &CBaseProbe::OnOverridden)
  ON_COMMAND_RANGE(kRangeFirst, kRangeLast, &CBaseProbe::OnRange)
END_MESSAGE_MAP()

class CDerivedProbe : public CBaseProbe {
 public:
  static const AFX_MSGMAP* Map() { return GetThisMessageMap(); }

 protected:
  LRESULT OnOverridden(WPARAM, LPARAM) {
    calls.push_back(L"derived:1138");
    return 2;
  }
  LRESULT OnSetTextSeen(WPARAM, LPARAM) {
    calls.push_back(L"derived:settext");
    return Default();
  }
  LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("handler failure"); }
  void OnClickedSkin() { calls.push_back(L"derived:clicked"); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedProbe, CBaseProbe)
  ON_MESSAGE(UM_OVERRIDDEN, &CDerivedProbe::OnOverridden)
  ON_MESSAGE(WM_SETTEXT, &CDerivedProbe::OnSetTextSeen)
  ON_MESSAGE(UM_THROWS, &CDerivedProbe::OnThrow)
  ON_BN_CLICKED(IDC_SKIN, &CDerivedProbe::OnClickedSkin)
END_MESSAGE_MAP()

bool InTable(const AFX_MSGMAP* map, const AFX_MSGMAP_ENTRY* entry) {
  for (const AFX_MSGMAP_ENTRY* e = map->entries; e->thunk != nullptr; ++e) {
    if (e == entry) return true;
  }
  return false;
}

TEST(MessageMapLookup, NearestClassWinsAndBasesAreSearched) {
  const AFX_MSGMAP* derived = CDerivedProbe::Map();
  const AFX_MSGMAP* base = CBaseProbe::Map();
  struct Case {
    UINT message;
    const AFX_MSGMAP* table;  // the class table that must provide the entry; null: none
  } cases[] = {
      {UM_OVERRIDDEN, derived},
      {UM_BASE_ONLY, base},
      {WM_SETTEXT, derived},
      {UM_UNMAPPED, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(derived, c.message);
    if (c.table == nullptr) {
      EXPECT_EQ(nullptr, entry);
    } else {
      ASSERT_NE(nullptr, entry);
      EXPECT_TRUE(InTable(c.table, entry));
    }
  }
  // The framework's own dialog table is reached through the chain.
  EXPECT_NE(nullptr, AfxFindMessageEntry(derived, WM_INITDIALOG));
}

TEST(MessageMapLookup, CommandsMatchIdRangeAndCode) {
  const AFX_MSGMAP* derived = CDerivedProbe::Map();
  struct Case {
    UINT id, code;
    bool found;
  } cases[] = {
      {IDC_SKIN, BN_CLICKED, true},   {IDC_SKIN, BN_DOUBLECLICKED, false},
      {kRangeFirst, 0, true},         {kRangeLast, 0, true},
      {kRangeLast + 1, 0, false},     {IDOK, 0, true},
      {IDCANCEL, 0, true},            {IDC_NAME, EN_CHANGE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << "/" << c.code);
    EXPECT_EQ(c.found, AfxFindCommandEntry(derived, c.id, c.code) != nullptr);
  }
}

class MessageMapDispatch : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dlg.Create()); }
  void TearDown() override { dlg.DestroyWindow(); }
  CDerivedProbe dlg;
};

TEST_F(MessageMapDispatch, RealMessagesReachTheRightHandler) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT result;
    const wchar_t* call;  // null: no handler of ours
  } cases[] = {
      {UM_BASE_ONLY, 5, 105, L"base:1025"},
      {UM_OVERRIDDEN, 0, 2, L"derived:1138"},
      {WM_COMMAND, MAKEWPARAM(IDC_SKIN, BN_CLICKED), 0, L"derived:clicked"},
      {WM_COMMAND, MAKEWPARAM(kRangeFirst + 5, 0), 0, L"base:range2005"},
      {UM_UNMAPPED, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    dlg.calls.clear();
    EXPECT_EQ(c.result, ::SendMessageW(dlg.m_hWnd, c.message, c.wParam, 0));
    if (c.call == nullptr) {
      EXPECT_TRUE(dlg.calls.empty());
    } else {
      EXPECT_EQ(std::vector<std::wstring>{c.call}, dlg.calls);
    }
  }
}

TEST_F(MessageMapDispatch, DefaultReachesTheOriginalProcedure) {
  dlg.SetWindowText(L"set through default");
  EXPECT_EQ(std::vector<std::wstring>{L"derived:settext"}, dlg.calls);
  EXPECT_EQ(L"set through default", dlg.GetWindowText());
}

TEST_F(MessageMapDispatch, ExceptionIsStoppedAndWindowKeepsWorking) {
  EXPECT_EQ(0, ::SendMessageW(dlg.m_hWnd, UM_THROWS, 0, 0));
  EXPECT_EQ(107, ::SendMessageW(dlg.m_hWnd, UM_BASE_ONLY, 7, 0));
}

TEST_F(MessageMapDispatch, HandleMapBindsAndUnbinds) {
  HWND hwnd = dlg.m_hWnd;
  EXPECT_EQ(&dlg, CWnd::FromHandlePermanent(hwnd));
  CWnd* item = dlg.GetDlgItem(IDC_NAME);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(item->m_hWnd));  // a wrapper, not bound
  EXPECT_EQ(item, CWnd::FromHandle(item->m_hWnd));              // the same wrapper again
  dlg.DestroyWindow();
  EXPECT_EQ(nullptr, dlg.m_hWnd);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
}

}  // namespace
