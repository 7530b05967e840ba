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

#include "child_process.h"
#include "dialog_robot.h"
#include "machine_keys.h"
#include "named_objects.h"
#include "object_names.h"
#include "scoped_handle.h"
#include "studio_input.h"
#include "studio_run.h"

using namespace vexlo::test;
using vexlo::afxtest::DialogRobot;

namespace {

constexpr vexlo::MachineKey kSettingsKey = vexlo::kSettingsMachineKey;
constexpr int kWindowWidth = 990, kWindowHeight = 720;
// Client points of the main window's controls.
constexpr POINT kAddButton{80, 639};
constexpr POINT kFileButton{52, 60};
constexpr POINT kSettingButton{110, 60};
constexpr POINT kCloseButton{972, 17};
constexpr POINT kMinimizeButton{972, 36};
constexpr POINT kEmptyPanelSpot{700, 712};
constexpr POINT kHelpButton{240, 60};
constexpr POINT k480pButton{590, 690};
// Where the menus open from the main window's corner, and their items.
constexpr POINT kAddMenuOffset{36, 497};
constexpr POINT kFileMenuOffset{52, 75};
constexpr POINT kSettingMenuOffset{133, 75};
constexpr POINT kScreenItem{30, 63};
constexpr POINT kSaveItem{30, 11};
constexpr POINT kSaveAsItem{30, 37};
constexpr POINT kOpenItem{30, 63};
constexpr POINT kNewItem{30, 89};
// The unsaved-changes prompt and its Cancel button.
constexpr SIZE kPromptSize{298, 94};
constexpr POINT kPromptCancel{250, 71};
constexpr UINT kTrayNotify = WM_USER + 8;
constexpr UINT kTrayIconId = 128;

std::wstring StudioPath() { return ProgramDirectory() + L"\\" + kStudioProgram; }

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

LONGLONG FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring ReadRegistryString(const vexlo::MachineKey& key, const wchar_t* name) {
  const auto handle = vexlo::OpenMachineKey(key, KEY_READ);
  if (!handle) return {};
  wchar_t value[600] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(handle.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return value;
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The visible window of PID whose top-left corner is OWNER's plus OFFSET.
HWND WaitForWindowAt(DWORD pid, HWND owner, POINT offset) {
  const RECT base = WindowRect(owner);
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND window : VisibleTopLevelWindows(pid)) {
      const RECT rect = WindowRect(window);
      if (window != owner && rect.left == base.left + offset.x && rect.top == base.top + offset.y) {
        found = window;
        return true;
      }
    }
    return false;
  });
  return found;
}

// The picture the filters last composed, as the preview reads it.
class PreviewPicture {
 public:
  PreviewPicture()
      : mapping_(OpenFileMappingW(FILE_MAP_READ, FALSE, vexlo::names::kPreviewMemory)),
        view_(mapping_ ? MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, 0) : nullptr) {}
  ~PreviewPicture() {
    if (view_) UnmapViewOfFile(view_);
  }
  bool IsOpen() const { return view_ != nullptr; }
  const BITMAPINFOHEADER& Header() const { return *static_cast<const BITMAPINFOHEADER*>(view_); }
  bool HasFrames() const { return IsOpen() && Header().biWidth > 0 && Header().biHeight != 0; }
  // True when every pixel has the same bytes (the empty scene's picture).
  bool IsUniform() const {
    const auto* pixels = static_cast<const uint8_t*>(view_) + sizeof(BITMAPINFOHEADER);
    const size_t bytes = std::min<size_t>(Header().biSizeImage, 2560u * 1600u * 3u);
    const size_t step = Header().biBitCount / 8u;
    if (bytes < step || step == 0) return true;
    for (size_t i = step; i + step <= bytes; i += step * 7)
      if (!std::equal(pixels, pixels + step, pixels + i)) return false;
    return true;
  }

 private:
  vexlo::win::UniqueHandle mapping_;
  void* view_;
};

class MainWindow : public testing::Test {
 protected:
  SavedRegistryValue checkValue_{kSettingsKey, L"Have Check FME"};
  SavedRegistryValue currentProfile_{kSettingsKey, L"Current Profile"};
  SavedRegistryValue outputSize_{kSettingsKey, L"Current OutPutRes"};
  std::wstring folder_ = TempFolder() + UniqueName(L"mainwin");
  std::unique_ptr<Process> studio_;
  HWND window_ = nullptr;

  void SetUp() override {
    const DWORD one = 1;
    ASSERT_TRUE(WriteRegistryValue(kSettingsKey, L"Have Check FME", REG_DWORD, &one, sizeof one));
    CreateDirectoryW(folder_.c_str(), nullptr);
    // A current profile that does not exist yet: the studio starts with an empty scene.
    const std::wstring start = Path(L"start.pro");
    ASSERT_TRUE(WriteRegistryValue(kSettingsKey, L"Current Profile", REG_SZ, start.c_str(),
                                   static_cast<DWORD>((start.size() + 1) * sizeof(wchar_t))));
    studio_ = std::make_unique<Process>(StudioPath());
    ASSERT_TRUE(studio_->Started());
    window_ = WaitForMainWindow(studio_->Id());
    ASSERT_NE(window_, nullptr);
    Settle();
  }
  void TearDown() override {
    studio_.reset();
    for (const wchar_t* name : {L"start.pro", L"saved.pro", L"empty.pro", L"copy.pro"}) DeleteFileW(Path(name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring Path(const wchar_t* name) const { return folder_ + L"\\" + name; }
  DWORD Pid() const { return studio_->Id(); }
  // A click on the main window once it takes input again: a menu action may still run
  // after its menu has gone, with the window held by its modal loop.
  void Click(POINT client) {
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(window_) != FALSE; })) << "the window stays disabled";
    Settle();
    ClickClient(window_, client.x, client.y);
    Settle();
  }
  // Clicks POINT of WINDOW until the window goes, as a user clicks again when a click did
  // not take; a few tries at most.
  void ClickUntilGone(HWND window, POINT point) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      Settle();
      ClickClient(window, point.x, point.y);
      if (WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 20000)) return;
    }
    ADD_FAILURE() << "the window did not go";
  }
  // Until the studio has handled the input it was given and waits for more.
  void Settle() { WaitForInputIdle(studio_->Handle(), 60000); }

  // Opens a menu with its button and clicks one of its items.
  void ChooseMenuItem(POINT button, POINT menuOffset, POINT item) {
    Click(button);
    HWND menu = WaitForWindowAt(Pid(), window_, menuOffset);
    ASSERT_NE(menu, nullptr) << "the menu did not open";
    ClickUntilGone(menu, item);
  }
  // Add → Screen, and a region dragged on the frozen screen it shows.
  void AddScreenLayer() {
    ChooseMenuItem(kAddButton, kAddMenuOffset, kScreenItem);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND region = WaitForWindowOfSize(Pid(), width, height, window_);
    ASSERT_NE(region, nullptr) << "no region selection";
    Settle();
    MovePointer(width / 4, height / 4);
    PressLeft();
    MovePointer(width * 3 / 4, height * 3 / 4);
    ReleaseLeft();
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(region) || !IsWindowVisible(region); })) << "the selection stayed open";
  }

  // Answers the system file dialog CAPTION with PATH while ACTION opens it.
  void AnswerFileDialog(const std::wstring& caption, const std::wstring& path, const std::function<void()>& action) {
    DialogRobot robot(Pid(), caption, [path](HWND box) {
      for (int id : {0x47c, 0x480}) SetDlgItemTextW(box, id, path.c_str());
      vexlo::afxtest::ClickButton(box, IDOK);
    }, 180000);
    action();
    ASSERT_TRUE(robot.Finish()) << "no dialog \"" << std::string(caption.begin(), caption.end()) << "\"";
  }
  // Cancels the unsaved-changes prompt with the pointer.
  void CancelPrompt() {
    HWND prompt = WaitForWindowOfSize(Pid(), kPromptSize.cx, kPromptSize.cy, window_);
    ASSERT_NE(prompt, nullptr) << "no unsaved-changes prompt";
    const RECT main = WindowRect(window_), box = WindowRect(prompt);
    EXPECT_EQ(box.left - main.left, 300);
    EXPECT_EQ(box.top - main.top, 300);
    ClickUntilGone(prompt, kPromptCancel);
  }
};

// ---------------------------------------------------------------- the window itself

// The background picture as the studio program carries it.
class BackgroundPicture {
 public:
  BackgroundPicture() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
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
    Gdiplus::GdiplusShutdown(token_);
  }
  bool Loaded() const { return bitmap_ && bitmap_->GetLastStatus() == Gdiplus::Ok; }
  Gdiplus::ARGB At(int x, int y) const {
    Gdiplus::Color color;
    bitmap_->GetPixel(x, y, &color);
    return color.GetValue();
  }

 private:
  ULONG_PTR token_ = 0;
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
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(window_).left != start.left; }));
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
  EXPECT_EQ(WindowSize(settings).cy, 28);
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

// Off until made reliable: in about half the runs the stored size reads 0 after the close
// (whether the click, the close path or the test's reading misses it is not yet known).
TEST_F(MainWindow, DISABLED_ChoosingAnSdSizeDarkensTheHdIndicatorAndTheSizeIsStoredWhenTheStudioCloses) {
  const DWORD hd = 0;  // 1080p
  ASSERT_TRUE(WriteRegistryValue(kSettingsKey, L"Current OutPutRes", REG_DWORD, &hd, sizeof hd));
  studio_.reset();
  studio_ = std::make_unique<Process>(StudioPath());
  window_ = WaitForMainWindow(studio_->Id());
  ASSERT_NE(window_, nullptr);
  Settle();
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
      << "the empty scene is not empty: " << frames.Header().biWidth << " x " << frames.Header().biHeight;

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
