// The main window in the notification area: hiding puts an icon there with its balloon,
// a double click on the icon brings the windows back, a shell that refuses the icon leaves
// the window where it is, and a restarted taskbar gets the icon of a hidden window again.
//
// Two shells serve here. Wine's own shows the icon in its tray window and the balloon as a
// tooltip window: the case that double-clicks the icon uses it. A shell of the
// test's own, a "Shell_TrayWnd" window that the system's icon calls reach first, records each
// call as the shell receives it and answers it as the test decides: the cases that need a
// refusing shell or a taskbar restart use it.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "main_window_fixture.h"

using namespace vexlo::test;
using namespace vexlo::test::mainwin;

namespace {

constexpr wchar_t kTrayClass[] = L"Shell_TrayWnd";
constexpr wchar_t kBalloonText[] = L"Streaming is running";
constexpr wchar_t kBalloonTitle[] = L"Notify";
constexpr wchar_t kTip[] = L"Streaming";

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  wchar_t text[300] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 300, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return text;
}

struct EnumContext {
  DWORD pid;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectAnyWindow(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<EnumContext*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == found->pid) found->windows.push_back(window);
  return TRUE;
}

// The visible balloons of the process that owns the shell's tray window.
std::vector<HWND> VisibleBalloons(HWND tray) {
  EnumContext context{0, {}};
  GetWindowThreadProcessId(tray, &context.pid);
  EnumWindows(CollectAnyWindow, reinterpret_cast<LPARAM>(&context));
  std::vector<HWND> balloons;
  for (HWND window : context.windows)
    if (IsWindowVisible(window) && ClassOf(window) == TOOLTIPS_CLASSW &&
        (GetWindowLongW(window, GWL_STYLE) & TTS_BALLOON) != 0)
      balloons.push_back(window);
  return balloons;
}

// A visible balloon that says TEXT, or null.
HWND BalloonSaying(HWND tray, const std::wstring& text) {
  for (HWND balloon : VisibleBalloons(tray))
    if (TextOf(balloon) == text) return balloon;
  return nullptr;
}

// ---------------------------------------------------------------- a shell of the test's own

// One notification-area call as the shell received it.
struct IconCall {
  DWORD message = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE ...
  HWND owner = nullptr;
  UINT id = 0;
  UINT flags = 0;
  UINT callbackMessage = 0;
  std::wstring tip, info, infoTitle;
  DWORD infoFlags = 0;
};

// The shape in which Wine's shell32 hands an icon call to the tray window (WM_COPYDATA, the
// call in dwData); the same for 32- and 64-bit callers. The icon's bits follow it.
struct ShellIconData {
  LONG owner;
  UINT id;
  UINT flags;
  UINT callbackMessage;
  WCHAR tip[128];
  DWORD state;
  DWORD stateMask;
  WCHAR info[256];
  UINT timeout;
  WCHAR infoTitle[64];
  DWORD infoFlags;
  GUID item;
  UINT width, height, planes, bpp;
};

std::wstring Bounded(const WCHAR* text, size_t capacity) {
  size_t length = 0;
  while (length < capacity && text[length] != L'\0') ++length;
  return std::wstring(text, length);
}

// A topmost "Shell_TrayWnd" window on a thread of its own: created after the explorer's,
// it is the one the system's icon calls find first. It records the calls and answers each
// with the current verdict.
class StandInShell {
 public:
  StandInShell() {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return started_; });
  }
  ~StandInShell() {
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  HWND Window() const { return window_; }
  void Accept(bool accept) {
    std::lock_guard lock(mutex_);
    accept_ = accept;
  }
  std::vector<IconCall> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  size_t Count(DWORD message) const {
    size_t count = 0;
    for (const IconCall& call : Calls()) count += call.message == message;
    return count;
  }
  // What a shell sends the icon's owner for a mouse message on the icon.
  bool NotifyOwner(const IconCall& icon, UINT mouse) const {
    return PostMessageW(icon.owner, icon.callbackMessage, icon.id, mouse) != FALSE;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<StandInShell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self != nullptr) return self->Receive(*reinterpret_cast<COPYDATASTRUCT*>(lParam));
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  LRESULT Receive(const COPYDATASTRUCT& copy) {
    if (copy.cbData < sizeof(ShellIconData) || copy.lpData == nullptr) return FALSE;
    ShellIconData data;
    std::memcpy(&data, copy.lpData, sizeof data);
    IconCall call;
    call.message = static_cast<DWORD>(copy.dwData);
    call.owner = reinterpret_cast<HWND>(static_cast<LONG_PTR>(data.owner));
    call.id = data.id;
    call.flags = data.flags;
    call.callbackMessage = data.callbackMessage;
    call.tip = Bounded(data.tip, 128);
    call.info = Bounded(data.info, 256);
    call.infoTitle = Bounded(data.infoTitle, 64);
    call.infoFlags = data.infoFlags;
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
    return accept_ ? TRUE : FALSE;
  }
  void Run() {
    WNDCLASSW type{};
    type.lpfnWndProc = Procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = kTrayClass;
    RegisterClassW(&type);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTrayClass, L"", WS_POPUP, 0, 0,
                                  1, 1, nullptr, nullptr, type.hInstance, nullptr);
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
      std::lock_guard lock(mutex_);
      window_ = window;
      started_ = true;
    }
    ready_.notify_all();
    MSG message;
    while (window && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    UnregisterClassW(kTrayClass, type.hInstance);
  }

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false;
  bool accept_ = true;
  HWND window_ = nullptr;
  std::vector<IconCall> calls_;
  std::thread thread_;
};

// The main window with the stand-in shell in place before the studio starts.
class MainWindowOnStandInShell : public MainWindow {
 protected:
  std::unique_ptr<StandInShell> shell_;
  HWND preview_ = nullptr;

  void PrepareStart() override {
    shell_ = std::make_unique<StandInShell>();
    ASSERT_NE(shell_->Window(), nullptr);
    ASSERT_EQ(FindWindowExW(nullptr, nullptr, kTrayClass, nullptr), shell_->Window())
        << "the system's icon calls would not reach the stand-in shell";
  }
  void SetUp() override {
    MainWindow::SetUp();
    if (HasFatalFailure()) return;
    preview_ = FindWindowOfSize(Pid(), kPreviewWidth, kPreviewHeight, window_);
    ASSERT_NE(preview_, nullptr);
  }
  void TearDown() override {
    MainWindow::TearDown();
    shell_.reset();
  }
  bool BothShown() const { return IsWindowVisible(window_) && IsWindowVisible(preview_); }
  bool BothHidden() const { return !IsWindowVisible(window_) && !IsWindowVisible(preview_); }
  // Asks every top-level window, as a restarted taskbar does, to add its icons again; back
  // once each has handled it.
  void AnnounceTaskbarRestart() {
    const UINT restarted = RegisterWindowMessageW(L"TaskbarCreated");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, restarted, 0, 0, SMTO_ABORTIFHUNG, 20000, &ignored);
    Settle();
  }
  // The studio's calls since the first CALLS.
  std::vector<IconCall> CallsAfter(size_t calls) const {
    const std::vector<IconCall> all = shell_->Calls();
    return std::vector<IconCall>(all.begin() + static_cast<std::ptrdiff_t>(std::min(calls, all.size())), all.end());
  }
};

TEST_F(MainWindowOnStandInShell, EachHideAddsTheIconWithOneBalloonAndTheIconsDoubleClickRemovesIt) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const size_t before = shell_->Calls().size();
    Click(kMinimizeButton);
    ASSERT_TRUE(WaitUntil([&] { return BothHidden(); })) << "minimize did not hide both windows";
    ASSERT_TRUE(WaitUntil([&] { return shell_->Count(NIM_ADD) == static_cast<size_t>(round) + 1; }));
    Settle();
    const std::vector<IconCall> calls = CallsAfter(before);
    ASSERT_EQ(calls.size(), 1u) << "one call per hide: the icon with its balloon";
    const IconCall& add = calls[0];
    EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(add.owner, window_);
    EXPECT_EQ(add.id, kTrayIconId);
    EXPECT_EQ(add.flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO));
    EXPECT_EQ(add.callbackMessage, kTrayNotify);
    EXPECT_EQ(add.tip, kTip);
    EXPECT_EQ(add.info, kBalloonText);
    EXPECT_EQ(add.infoTitle, kBalloonTitle);
    EXPECT_EQ(add.infoFlags & NIIF_ICON_MASK, static_cast<DWORD>(NIIF_INFO));

    // The shell reports a double click on the icon: both windows come back, the icon goes.
    ASSERT_TRUE(shell_->NotifyOwner(add, WM_LBUTTONDBLCLK));
    ASSERT_TRUE(WaitUntil([&] { return BothShown(); })) << "the icon's double click did not bring the windows back";
    ASSERT_TRUE(WaitUntil([&] { return shell_->Count(NIM_DELETE) == static_cast<size_t>(round) + 1; }));
    const IconCall removed = shell_->Calls().back();
    EXPECT_EQ(removed.message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(removed.owner, window_);
    EXPECT_EQ(removed.id, kTrayIconId);
  }
}

TEST_F(MainWindowOnStandInShell, WhenTheShellRefusesTheIconTheWindowsStayShown) {
  shell_->Accept(false);
  Click(kMinimizeButton);
  ASSERT_TRUE(WaitUntil([&] { return shell_->Count(NIM_ADD) == 1; })) << "minimize asked for no icon";
  Settle();
  EXPECT_TRUE(BothShown()) << "hidden with no icon to come back by";
  // Once the shell takes it, the same button hides the windows.
  shell_->Accept(true);
  Click(kMinimizeButton);
  ASSERT_TRUE(WaitUntil([&] { return BothHidden(); }));
  EXPECT_EQ(shell_->Count(NIM_ADD), 2u);
}

TEST_F(MainWindowOnStandInShell, ARestartedTaskbarGetsTheIconOfTheHiddenWindowOnly) {
  // Shown: there is no icon to put back.
  AnnounceTaskbarRestart();
  EXPECT_TRUE(shell_->Calls().empty()) << "a shown window put an icon in the notification area";

  Click(kMinimizeButton);
  ASSERT_TRUE(WaitUntil([&] { return BothHidden(); }));
  ASSERT_TRUE(WaitUntil([&] { return shell_->Count(NIM_ADD) == 1; }));

  // Hidden: the icon is added again, without a second balloon, and the windows stay hidden.
  const size_t before = shell_->Calls().size();
  AnnounceTaskbarRestart();
  ASSERT_TRUE(WaitUntil([&] { return shell_->Count(NIM_ADD) == 2; })) << "the icon was not added again";
  const std::vector<IconCall> calls = CallsAfter(before);
  const IconCall& again = calls.back();
  EXPECT_EQ(again.message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(again.owner, window_);
  EXPECT_EQ(again.id, kTrayIconId);
  EXPECT_EQ(again.callbackMessage, kTrayNotify);
  EXPECT_EQ(again.tip, kTip);
  EXPECT_EQ(again.flags & NIF_INFO, 0u) << "the balloon came again without a hide";
  EXPECT_TRUE(BothHidden());

  // A restarted shell that refuses the icon: the windows come back rather than stay out of
  // reach.
  shell_->Accept(false);
  AnnounceTaskbarRestart();
  EXPECT_TRUE(WaitUntil([&] { return BothShown(); })) << "hidden with no icon to come back by";

  // And the icon brought back by the restart is the one a double click uses.
  shell_->Accept(true);
  Click(kMinimizeButton);
  ASSERT_TRUE(WaitUntil([&] { return BothHidden(); }));
  AnnounceTaskbarRestart();
  const IconCall last = shell_->Calls().back();
  ASSERT_EQ(last.message, static_cast<DWORD>(NIM_ADD));
  ASSERT_TRUE(shell_->NotifyOwner(last, WM_LBUTTONDBLCLK));
  EXPECT_TRUE(WaitUntil([&] { return BothShown(); }));
  EXPECT_TRUE(WaitUntil([&] { return shell_->Calls().back().message == NIM_DELETE; }));
}

// ---------------------------------------------------------------- Wine's own shell

// With no notification area on the X display, Wine's shell keeps the icons in a small tray
// window of its own, one child window per icon, and shows balloons as tooltip windows.
constexpr wchar_t kWineTrayClass[] = L"__winex11_standalone_tray";
constexpr wchar_t kWineIconClass[] = L"__winex11_tray_icon";

class MainWindowInWinesTray : public MainWindow {
 protected:
  HWND preview_ = nullptr;
  void SetUp() override {
    MainWindow::SetUp();
    if (HasFatalFailure()) return;
    preview_ = FindWindowOfSize(Pid(), kPreviewWidth, kPreviewHeight, window_);
    ASSERT_NE(preview_, nullptr);
  }
  static HWND Tray() { return FindWindowW(kWineTrayClass, nullptr); }
  // The icons the tray shows.
  static std::vector<HWND> Icons() {
    std::vector<HWND> icons;
    HWND tray = Tray();
    if (tray == nullptr || !IsWindowVisible(tray)) return icons;
    for (HWND child = GetWindow(tray, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && ClassOf(child) == kWineIconClass) icons.push_back(child);
    return icons;
  }
  bool BothShown() const { return IsWindowVisible(window_) && IsWindowVisible(preview_); }
  bool BothHidden() const { return !IsWindowVisible(window_) && !IsWindowVisible(preview_); }
};

TEST_F(MainWindowInWinesTray, EachHideShowsTheIconWithTheBalloonAndADoubleClickOnTheIconBringsBothWindowsBack) {
  ASSERT_TRUE(Icons().empty()) << "an icon is there before the studio hides";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Click(kMinimizeButton);
    ASSERT_TRUE(WaitUntil([&] { return BothHidden(); })) << "minimize did not hide both windows";
    ASSERT_TRUE(WaitUntil([&] { return Icons().size() == 1; })) << "the icon does not show";
    HWND icon = Icons().front();
    ASSERT_TRUE(WaitUntil([&] { return BalloonSaying(Tray(), kBalloonText) != nullptr; }, 60000))
        << "no balloon \"Streaming is running\"";

    const RECT place = WindowRect(icon);
    DoubleClickAt((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    ASSERT_TRUE(WaitUntil([&] { return BothShown(); })) << "the double click on the icon did not bring the windows back";
    // The icon's window goes between the second press and its release, so that release may
    // reach no window: one more click on a spot of the main window that does nothing leaves
    // the button known as up for what follows.
    Click(kEmptyPanelSpot);
    // The icon went with it, and its balloon.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(icon) && Icons().empty(); })) << "the icon stayed";
    EXPECT_TRUE(WaitUntil([&] { return Tray() == nullptr || BalloonSaying(Tray(), kBalloonText) == nullptr; }));
  }
}

}  // namespace

