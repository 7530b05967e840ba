// The framework's window creation, message entries, layered surface, shell services and the
// rule that no exception leaves the message loop or a modal run: on real windows under Wine.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "afx.h"
#include "afx_layered.h"
#include "afx_shell.h"
#include "afx_test_ids.h"

#include <cderr.h>

namespace {

const UINT kProbeRegistered = ::RegisterWindowMessageW(L"VexloAfxServicesProbe");

class CEntryProbe : public CWnd {
 public:
  std::vector<std::string> seen;
  UINT hotKeyId = 0, hotKeyModifiers = 0, hotKeyKey = 0;
  UINT activeState = 99;
  CPoint menuPoint;

 protected:
  int OnCreate(LPCREATESTRUCT create) {
    seen.push_back("create");
    return create->lpCreateParams == reinterpret_cast<void*>(1) ? -1 : 0;
  }
  LRESULT OnProbe(WPARAM wParam, LPARAM) {
    seen.push_back("registered " + std::to_string(wParam));
    return 42;
  }
  void OnHotKey(UINT id, UINT modifiers, UINT key) {
    hotKeyId = id;
    hotKeyModifiers = modifiers;
    hotKeyKey = key;
  }
  UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
  void OnActivate(UINT state, CWnd*, BOOL) { activeState = state; }
  void OnContextMenu(CWnd*, CPoint point) { menuPoint = point; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEntryProbe, CWnd)
  ON_WM_CREATE()
  ON_REGISTERED_MESSAGE(kProbeRegistered, &CEntryProbe::OnProbe)
  ON_WM_HOTKEY()
  ON_WM_GETDLGCODE()
  ON_WM_ACTIVATE()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

TEST(CreateEx, BindsTheWindowFromItsFirstMessages) {
  CEntryProbe probe;
  ASSERT_TRUE(probe.CreateEx(0, nullptr, L"probe", WS_POPUP, 10, 10, 50, 40));
  EXPECT_EQ(probe.seen, std::vector<std::string>{"create"});
  EXPECT_EQ(CWnd::FromHandlePermanent(probe.m_hWnd), &probe);
  EXPECT_EQ(probe.SendMessage(kProbeRegistered, 7), 42);
  EXPECT_EQ(probe.seen.back(), "registered 7");
  probe.SendMessage(WM_HOTKEY, 3, MAKELPARAM(MOD_CONTROL, 'K'));
  EXPECT_EQ(probe.hotKeyId, 3u);
  EXPECT_EQ(probe.hotKeyModifiers, static_cast<UINT>(MOD_CONTROL));
  EXPECT_EQ(probe.hotKeyKey, static_cast<UINT>('K'));
  EXPECT_EQ(probe.SendMessage(WM_GETDLGCODE), DLGC_WANTALLKEYS);
  probe.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(probe.activeState, static_cast<UINT>(WA_INACTIVE));
  probe.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(probe.m_hWnd), MAKELPARAM(-1, -1));
  EXPECT_EQ(probe.menuPoint, CPoint(-1, -1));
  EXPECT_TRUE(probe.DestroyWindow());
  EXPECT_EQ(probe.m_hWnd, nullptr);
}

TEST(CreateEx, AWindowRefusedInCreateLeavesTheObjectUnbound) {
  CEntryProbe probe;
  EXPECT_FALSE(probe.CreateEx(0, nullptr, L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              reinterpret_cast<void*>(1)));
  EXPECT_EQ(probe.m_hWnd, nullptr);
  EXPECT_FALSE(probe.CreateEx(0, L"NoSuchClassAnywhere", L"probe", WS_POPUP, 0, 0, 10, 10));
}

TEST(RegisteredMessages, TaskbarCreatedIsTheSystemsOwn) {
  EXPECT_EQ(AfxTaskbarCreatedMessage(), ::RegisterWindowMessageW(L"TaskbarCreated"));
  EXPECT_GE(AfxTaskbarCreatedMessage(), 0xC000u);
}

TEST(Clipboard, TextGoesRoundAndEmptyClipboardHasNone) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"clip", WS_POPUP, 0, 0, 10, 10));
  const std::wstring text = L"rtmp://live.example/app \u00e9\u4e2d";
  ASSERT_TRUE(AfxSetClipboardText(owner, text));
  std::wstring back;
  ASSERT_TRUE(AfxGetClipboardText(owner, &back));
  EXPECT_EQ(back, text);
  ASSERT_TRUE(::OpenClipboard(owner));
  ::EmptyClipboard();
  ::CloseClipboard();
  EXPECT_FALSE(AfxGetClipboardText(owner, &back));
  owner.DestroyWindow();
}

TEST(SystemMenu, AboutItemIsAppendedWithItsCommand) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, L"menu", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100));
  const int before = ::GetMenuItemCount(::GetSystemMenu(window, FALSE));
  EXPECT_FALSE(AfxAppendAboutItem(window, 0x11, L"About..."));   // not a multiple of 16
  EXPECT_FALSE(AfxAppendAboutItem(window, 0xF010, L"About...")); // in the system's range
  ASSERT_TRUE(AfxAppendAboutItem(window, 0x10, L"About Vexlo Streaming..."));
  HMENU menu = ::GetSystemMenu(window, FALSE);
  ASSERT_EQ(::GetMenuItemCount(menu), before + 2);
  wchar_t text[64] = {};
  ::GetMenuStringW(menu, 0x10, text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"About Vexlo Streaming...");
  window.DestroyWindow();
}

TEST(NotifyIcon, ShowsABalloonAndGoesAwayOnce) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"tray", WS_POPUP, 0, 0, 10, 10));
  {
    CNotifyIcon icon;
    EXPECT_FALSE(icon.ShowBalloon(L"title", L"text"));  // nothing shown yet
    ASSERT_TRUE(icon.Add(owner, 1, WM_APP + 5, ::LoadIconW(nullptr, IDI_APPLICATION), L"Vexlo Streaming"));
    EXPECT_TRUE(icon.IsShown());
    EXPECT_TRUE(icon.ShowBalloon(L"Vexlo Streaming", L"Still running here"));
    EXPECT_TRUE(icon.Remove());
    EXPECT_FALSE(icon.Remove());
    EXPECT_FALSE(icon.IsShown());
  }
  owner.DestroyWindow();
}

TEST(FileDialog, AFailureIsToldFromACancel) {
  CFileDialog dialog(TRUE, L"pro", nullptr, OFN_HIDEREADONLY, L"Profiles (*.pro)|*.pro||");
  dialog.m_ofn.lStructSize = 3;  // a setup no dialog accepts
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.GetExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

// A dialog whose PreTranslateMessage throws on every key, ended by a timer.
class CThrowingDlg : public CDialogEx {
 public:
  explicit CThrowingDlg(CWnd* owner) : CDialogEx(IDD_AFX_TEST, owner) {}
  int throws = 0;
  bool ownerDisabledWhileOpen = false;
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) {
      ++throws;
      throw std::runtime_error("key handling failed");
    }
    return CDialogEx::PreTranslateMessage(msg);
  }

 protected:
  BOOL OnInitDialog() override {
    CDialogEx::OnInitDialog();
    ownerDisabledWhileOpen = !::IsWindowEnabled(m_pParentWnd->m_hWnd);
    PostMessage(WM_KEYDOWN, 'A', 0);
    PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    SetTimer(1, 10);
    return TRUE;
  }
  void OnTimer(UINT_PTR id) {
    KillTimer(id);
    EndDialog(77);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingDlg, CDialogEx)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(ModalDialog, AThrowingPreTranslateNeitherEndsTheRunNorLeavesTheOwnerDisabled) {
  CDialogEx owner(IDD_AFX_TEST);
  ASSERT_TRUE(owner.Create());
  CThrowingDlg dialog(&owner);
  EXPECT_EQ(dialog.DoModal(), 77);
  EXPECT_EQ(dialog.throws, 2);
  EXPECT_TRUE(dialog.ownerDisabledWhileOpen);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(LayeredSurface, IsMadeOnceAndPushingKeepsTheWindowsSize) {
  CGdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus.IsStarted());
  CWnd window;
  ASSERT_TRUE(window.CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, L"layered", WS_POPUP, 40, 40, 120, 80));
  window.ShowWindow(SW_SHOWNOACTIVATE);
  CLayeredSurface surface;
  EXPECT_FALSE(surface.Create(0, 10));
  ASSERT_TRUE(surface.Create(120, 180));
  EXPECT_FALSE(surface.Create(500, 500));  // made once: keeps its size
  EXPECT_EQ(surface.Width(), 120);
  EXPECT_EQ(surface.Height(), 180);
  for (int frame = 0; frame < 3; ++frame) {
    Gdiplus::Graphics* graphics = surface.BeginFrame();
    ASSERT_NE(graphics, nullptr);
    Gdiplus::SolidBrush half(Gdiplus::Color(128, 255, 0, 0));
    graphics->FillRectangle(&half, 0, 0, 60, 80);
    // Premultiplied: half-transparent red is stored as red 128 at alpha 128.
    const uint32_t pixel = surface.PixelAt(10, 10);
    EXPECT_NEAR(static_cast<int>(pixel >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(surface.PixelAt(100, 10), 0u);  // cleared each frame, untouched here
    ASSERT_TRUE(surface.Push(window, CLayeredSurface::PerPixelAlphaBlend()));
    CRect rect;
    window.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 120);
    EXPECT_EQ(rect.Height(), 80);
  }
  window.DestroyWindow();
}

}  // namespace
