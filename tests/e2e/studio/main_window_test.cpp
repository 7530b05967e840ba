// The main window as a user meets it, driven with real pointer and key input: its skinned
// layered surface, the caption strip, the keys that must not close it, the notification
// area, the popup menus, the layers the filter composes, and the file flows with their
// unsaved-changes prompt. What the studio did is read from the screen, the shared preview
// picture, the profile files and the registry.

#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "main_window_fixture.h"

using namespace vexlo::test;
using namespace vexlo::test::mainwin;
using vexlo::afxtest::DialogRobot;

namespace {

// ---------------------------------------------------------------- the window itself

// The background picture as the studio program carries it.
class BackgroundPicture {
 public:
  BackgroundPicture() {
    module_ = LoadLibraryExW(StudioPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HRSRC resource = module_ ? FindResourceW(module_, MAKEINTRESOURCEW(151), L"PNG") : nullptr;
    if (resource == nullptr) return;
    const DWORD size = SizeofResource(module_, resource);
    const void* bytes = LockResource(LoadResource(module_, resource));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    if (SUCCEEDED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
      bitmap_.reset(Gdiplus::Bitmap::FromStream(stream));
      stream->Release();
    }
  }
  ~BackgroundPicture() {
    bitmap_.reset();
    if (module_) FreeLibrary(module_);
  }
  bool Loaded() const { return bitmap_ && bitmap_->GetLastStatus() == Gdiplus::Ok; }
  Gdiplus::ARGB At(int x, int y) const {
    Gdiplus::Color color;
    bitmap_->GetPixel(x, y, &color);
    return color.GetValue();
  }

 private:
  HMODULE module_ = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

bool Near(uint32_t screen, Gdiplus::ARGB picture) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((screen >> shift) & 0xFF), b = static_cast<int>((picture >> shift) & 0xFF);
    if (std::abs(a - b) > 6) return false;
  }
  return true;
}

TEST_F(MainWindow, IsA990By720LayeredWindowWhoseComposedPixelsShowTheSkin) {
  EXPECT_EQ(WindowSize(window_).cx, kWindowWidth);
  EXPECT_EQ(WindowSize(window_).cy, kWindowHeight);
  EXPECT_TRUE(GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_LAYERED);

  BackgroundPicture background;
  ASSERT_TRUE(background.Loaded());
  // The top strip holds no control left of the window buttons: there the screen shows the
  // background picture itself, the logo and the title included.
  const RECT place = WindowRect(window_);
  constexpr int kLeft = 2, kTop = 2;
  const RECT strip{place.left + kLeft, place.top + kTop, place.left + 958, place.top + 48};
  size_t compared = 0, matching = 0;
  std::set<Gdiplus::ARGB> colours;
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<uint32_t> pixels = ScreenPixels(strip);
    compared = matching = 0;
    colours.clear();
    for (int y = 0; y < strip.bottom - strip.top; y += 3)
      for (int x = 0; x < strip.right - strip.left; x += 2) {
        const Gdiplus::ARGB expected = background.At(x + kLeft, y + kTop);
        if ((expected >> 24) != 0xFF) continue;
        colours.insert(expected);
        ++compared;
        matching += Near(pixels[static_cast<size_t>(y * (strip.right - strip.left) + x)], expected);
      }
    return compared > 0 && matching == compared;
  })) << matching << " of " << compared << " pixels match";
  EXPECT_GT(colours.size(), 3u) << "the compared part of the picture is too plain to tell";
}

TEST_F(MainWindow, TheTopStripDragsTheWindowAndNothingBelowOrRightOfIt) {
  const RECT start = WindowRect(window_);
  auto drag = [&](int x, int y, int dx, int dy) {
    const POINT from = ClientToScreenPoint(window_, x, y);
    MovePointer(from.x, from.y);
    PressLeft();
    Sleep(300);  // input pacing: the window's move loop starts on the press
    MovePointer(from.x + dx, from.y + dy);
    ReleaseLeft();
  };
  drag(10, 52, 40, 30);   // one pixel below the strip
  drag(960, 10, 40, 30);  // right of the strip
  drag(10, 51, -20, -10);
  // The move loop follows the pointer in steps on a loaded machine: wait for where the last
  // drag ends (a wrong move from the first two drags never gets there).
  WaitUntil([&] {
    const RECT now = WindowRect(window_);
    return now.left - start.left == -20 && now.top - start.top == -10;
  }, 20000);
  const RECT moved = WindowRect(window_);
  EXPECT_EQ(moved.left - start.left, -20);
  EXPECT_EQ(moved.top - start.top, -10);
}

TEST_F(MainWindow, EscapeAndEnterLeaveItOpenAndMinimizeHidesItToTheNotificationArea) {
  Click(kEmptyPanelSpot);  // the window takes the keyboard
  TypeKey(VK_ESCAPE);
  TypeKey(VK_RETURN);
  // Input is handled in order: once the minimize click has hidden the window, the keys
  // before it have been handled too.
  Click(kMinimizeButton);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window_); })) << "minimize did not hide the window";
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(studio_->Wait(0), static_cast<DWORD>(STILL_ACTIVE));
  // A double click on the icon, as the notification area reports it, brings it back.
  PostMessageW(window_, kTrayNotify, kTrayIconId, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window_) != FALSE; }));
  EXPECT_EQ(WindowSize(window_).cx, kWindowWidth);
}

TEST_F(MainWindow, EscapeClosesAMenuAndGivesItsButtonsBack) {
  Click(kSettingButton);
  HWND settings = WaitForWindowAt(Pid(), window_, kSettingMenuOffset);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(WindowSize(settings).cx, 250);
  EXPECT_EQ(WindowSize(settings).cy, 54);  // composition, show desktop
  TypeKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings) || !IsWindowVisible(settings); }));
  // File was held while the settings menu was open; now it opens its own menu again.
  Click(kFileButton);
  HWND file = WaitForWindowAt(Pid(), window_, kFileMenuOffset);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(WindowSize(file).cx, 150);
  EXPECT_EQ(WindowSize(file).cy, 94);
  TypeKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(file) || !IsWindowVisible(file); }));
}

TEST_F(MainWindow, AClosedMenuLeavesTheMainWindowActive) {
  // Closed by Escape and by a chosen item: each time the main window is the active window
  // again and the next key goes to it.
  Click(kSettingButton);
  HWND settings = WaitForWindowAt(Pid(), window_, kSettingMenuOffset);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == settings; })) << "the menu did not take the activation";
  TypeKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings) || !IsWindowVisible(settings); }));
  Settle();
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window_; }, 20000)) << "after Escape";

  // The settings item switches desktop composition and closes the menu.
  Click(kSettingButton);
  settings = WaitForWindowAt(Pid(), window_, kSettingMenuOffset);
  ASSERT_NE(settings, nullptr);
  ClickUntilGone(settings, POINT{30, 11});
  Settle();
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window_; }, 20000)) << "after a chosen item";
  // The window has the keyboard: Escape and Enter reach it and leave it open.
  TypeKey(VK_ESCAPE);
  TypeKey(VK_RETURN);
  Settle();
  EXPECT_EQ(studio_->Wait(0), static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(IsWindowVisible(window_));
}

// HKEY_CLASSES_ROOT\.pdf moved aside for the life of the object, and put back.
class PdfHandlerAside {
 public:
  PdfHandlerAside() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".pdf", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    HKEY keep = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kKeepKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &keep, nullptr);
    moved_ = keep != nullptr && RegCopyTreeW(key, nullptr, keep) == ERROR_SUCCESS &&
             RegDeleteTreeW(HKEY_CLASSES_ROOT, L".pdf") == ERROR_SUCCESS;
    RegCloseKey(key);
    if (keep) RegCloseKey(keep);
  }
  ~PdfHandlerAside() {
    if (!moved_) return;
    HKEY keep = nullptr, key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKeepKey, 0, KEY_ALL_ACCESS, &keep) == ERROR_SUCCESS &&
        RegCreateKeyExW(HKEY_CLASSES_ROOT, L".pdf", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS)
      RegCopyTreeW(keep, nullptr, key);
    if (key) RegCloseKey(key);
    if (keep) RegCloseKey(keep);
    RegDeleteTreeW(HKEY_CURRENT_USER, kKeepKey);
  }
  bool Gone() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".pdf", 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
    RegCloseKey(key);
    return false;
  }

 private:
  static constexpr wchar_t kKeepKey[] = L"Software\\VexloTest\\PdfHandlerAside";
  bool moved_ = false;
};

TEST_F(MainWindow, HelpWithoutAPdfReaderSaysSo) {
  PdfHandlerAside aside;
  ASSERT_TRUE(aside.Gone());
  DialogRobot robot(Pid(), L"warning", [](HWND box) { vexlo::afxtest::ClickButton(box, IDOK); });
  Click(kHelpButton);
  ASSERT_TRUE(robot.Finish());
  ASSERT_FALSE(robot.Texts().empty());
  EXPECT_EQ(robot.Texts()[0], L"AdobeReader is not detected in your system. Please install it.");
}

// The studio started with 1080p stored.
class StartedWithFullHd : public MainWindow {
 protected:
  void PrepareStart() override {
    const DWORD hd = 0;  // 1080p
    ASSERT_TRUE(WriteRegistryValue(kSettingsKey, L"Current OutPutRes", REG_DWORD, &hd, sizeof hd));
  }
};

TEST_F(StartedWithFullHd, ChoosingAnSdSizeDarkensTheHdIndicatorAndTheSizeIsStoredWhenTheStudioCloses) {
  // The indicator as the screen shows it.
  auto indicator = [&] {
    const RECT place = WindowRect(window_);
    return ScreenPixels(RECT{place.left + 645, place.top + 641, place.left + 676, place.top + 672});
  };
  std::vector<uint32_t> lit;
  ASSERT_TRUE(WaitUntil([&] { lit = indicator(); return !lit.empty(); }));
  Click(k480pButton);
  ASSERT_TRUE(WaitUntil([&] { return indicator() != lit; })) << "the HD indicator did not change";
  // Close, as a user clicks it again when a click did not take.
  for (int attempt = 0; attempt < 3 && studio_->Wait(0) == STILL_ACTIVE; ++attempt) {
    Click(kCloseButton);
    studio_->Wait(20000);
  }
  EXPECT_EQ(studio_->Wait(0), 0u);
  EXPECT_EQ(ReadRegistryDword(kSettingsKey, L"Current OutPutRes"), std::optional<DWORD>(2));
}

// ---------------------------------------------------------------- layers and files

TEST_F(MainWindow, AScreenLayerFromTheAddMenuReachesTheFilterAndSaveNewOpenAndCloseKeepTheFile) {
  ASSERT_TRUE(WaitUntil([&] { return PreviewPicture().HasFrames(); })) << "the filter composes no frames";
  PreviewPicture frames;
  ASSERT_TRUE(frames.HasFrames());
  ASSERT_TRUE(WaitUntil([&] { return frames.IsUniform(); }))
      << "the empty scene is not empty: " << frames.PixelsUnlikeTheBackground() << " pixels of a "
      << frames.Header().biWidth << " x " << frames.Header().biHeight << " picture";

  AddScreenLayer();
  ASSERT_TRUE(WaitUntil([&] { return !frames.IsUniform(); })) << "the screen layer does not show";

  // Save as: the file holds the one screen layer and becomes the current profile.
  const std::wstring saved = Path(L"saved.pro");
  AnswerFileDialog(L"Save Profile", saved, [&] { ChooseMenuItem(kFileButton, kFileMenuOffset, kSaveAsItem); });
  constexpr LONGLONG kOneScreenLayer = 4 + 12 + 100;
  ASSERT_TRUE(WaitUntil([&] { return FileSize(saved) == kOneScreenLayer; }));
  EXPECT_TRUE(WaitUntil([&] { return ReadRegistryString(kSettingsKey, L"Current Profile") == saved; }));
  const std::string savedBytes = ReadFileBytes(saved);

  // A second layer, then New: the prompt comes; Cancel saves nothing and empties the scene,
  // which now counts as never saved: Save asks for a name and writes an empty scene.
  AddScreenLayer();
  ChooseMenuItem(kFileButton, kFileMenuOffset, kNewItem);
  CancelPrompt();
  const std::wstring empty = Path(L"empty.pro");
  AnswerFileDialog(L"Save Profile", empty, [&] { ChooseMenuItem(kFileButton, kFileMenuOffset, kSaveItem); });
  ASSERT_TRUE(WaitUntil([&] { return FileSize(empty) == 4; })) << "New left layers in the scene";
  EXPECT_EQ(ReadFileBytes(empty), std::string(4, '\0'));
  EXPECT_EQ(ReadFileBytes(saved), savedBytes);

  // Open by the File menu reads the file into the scene: saved under another name it gives
  // the same bytes.
  AnswerFileDialog(L"Open", saved, [&] { ChooseMenuItem(kFileButton, kFileMenuOffset, kOpenItem); });
  ASSERT_TRUE(WaitUntil([&] { return ReadRegistryString(kSettingsKey, L"Current Profile") == saved; }));
  ASSERT_TRUE(WaitUntil([&] { return !frames.IsUniform(); })) << "the opened profile does not show";
  const std::wstring copy = Path(L"copy.pro");
  AnswerFileDialog(L"Save Profile", copy, [&] { ChooseMenuItem(kFileButton, kFileMenuOffset, kSaveAsItem); });
  ASSERT_TRUE(WaitUntil([&] { return FileSize(copy) == kOneScreenLayer; }));
  EXPECT_EQ(ReadFileBytes(copy), savedBytes);

  // Close with an unsaved change: the prompt comes; Cancel closes without saving.
  AddScreenLayer();
  Click(kCloseButton);
  CancelPrompt();
  EXPECT_EQ(studio_->Wait(60000), 0u);
  EXPECT_EQ(ReadFileBytes(copy), savedBytes);
}

}  // namespace
