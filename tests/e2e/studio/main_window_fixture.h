#pragma once
// The main window test's fixture: the studio started on a profile of the test's own, the
// points of its controls and menus, the picture the filters compose, and the steps a user
// takes (clicks that wait for the studio, menus, file dialogs, the unsaved-changes prompt).

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "dialog_robot.h"
#include "layer_records.h"
#include "machine_keys.h"
#include "named_objects.h"
#include "object_names.h"
#include "scoped_handle.h"
#include "studio_input.h"
#include "studio_run.h"

namespace vexlo::test::mainwin {

using afxtest::DialogRobot;

constexpr vexlo::MachineKey kSettingsKey = vexlo::kSettingsMachineKey;
constexpr int kWindowWidth = 990, kWindowHeight = 720;
constexpr int kPreviewWidth = 940, kPreviewHeight = 529;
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

inline std::wstring StudioPath() { return ProgramDirectory() + L"\\" + kStudioProgram; }

inline std::wstring TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

inline LONGLONG FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

inline std::wstring ReadRegistryString(const vexlo::MachineKey& key, const wchar_t* name) {
  const auto handle = vexlo::OpenMachineKey(key, KEY_READ);
  if (!handle) return {};
  wchar_t value[600] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(handle.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return value;
}

inline RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The visible window of PID whose top-left corner is OWNER's plus OFFSET, or null.
inline HWND FindWindowAt(DWORD pid, HWND owner, POINT offset) {
  const RECT base = WindowRect(owner);
  for (HWND window : VisibleTopLevelWindows(pid)) {
    const RECT rect = WindowRect(window);
    if (window != owner && rect.left == base.left + offset.x && rect.top == base.top + offset.y) return window;
  }
  return nullptr;
}

inline HWND WaitForWindowAt(DWORD pid, HWND owner, POINT offset, DWORD timeoutMs = 90000) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindWindowAt(pid, owner, offset)) != nullptr; }, timeoutMs);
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
  // True when every pixel outside the pointer's area has the same bytes (the empty scene's
  // picture).
  bool IsUniform() const { return PixelsUnlikeTheBackground() == 0; }
  // How many pixels outside the pointer's area differ from the first pixel there (every
  // seventh pixel looked at). The camera draws the system's pointer into every frame, at a
  // place and with a shape that depend on what else is on the screen.
  size_t PixelsUnlikeTheBackground() const {
    if (!HasFrames()) return 0;
    const BITMAPINFOHEADER& header = Header();
    const int width = header.biWidth, height = std::abs(header.biHeight), bytes = header.biBitCount / 8;
    if (bytes != 3 && bytes != 4) return 0;
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bytes) + 3u) & ~size_t{3};
    const size_t rows = std::min<size_t>(static_cast<size_t>(height), kPreviewPixelBytes / stride);
    const RECT pointer = PointerArea(width, height);
    const auto* pixels = static_cast<const uint8_t*>(view_) + sizeof(BITMAPINFOHEADER);
    const uint8_t* background = nullptr;
    size_t unlike = 0;
    for (size_t index = 0; index < rows * static_cast<size_t>(width); index += 7) {
      const size_t row = index / static_cast<size_t>(width);
      const LONG x = static_cast<LONG>(index % static_cast<size_t>(width));
      const LONG fromTop = static_cast<LONG>(header.biHeight > 0 ? static_cast<size_t>(height) - 1 - row : row);
      if (x >= pointer.left && x < pointer.right && fromTop >= pointer.top && fromTop < pointer.bottom) continue;
      const uint8_t* pixel = pixels + row * stride + static_cast<size_t>(x) * static_cast<size_t>(bytes);
      if (!background)
        background = pixel;
      else if (!std::equal(pixel, pixel + bytes, background))
        ++unlike;
    }
    return unlike;
  }
  // The colour (0x00RRGGBB) at fractions FX, FY of the picture, measured from its top-left
  // corner; nullopt while there is no picture.
  std::optional<uint32_t> ColourAt(float fx, float fy) const {
    if (!HasFrames()) return std::nullopt;
    const BITMAPINFOHEADER& header = Header();
    const int width = header.biWidth, height = std::abs(header.biHeight), bytes = header.biBitCount / 8;
    if (bytes != 3 && bytes != 4) return std::nullopt;
    const int x = std::clamp(static_cast<int>(fx * static_cast<float>(width)), 0, width - 1);
    const int fromTop = std::clamp(static_cast<int>(fy * static_cast<float>(height)), 0, height - 1);
    const int row = header.biHeight > 0 ? height - 1 - fromTop : fromTop;  // DIBs are bottom-up
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bytes) + 3u) & ~size_t{3};
    const auto* pixel = static_cast<const uint8_t*>(view_) + sizeof(BITMAPINFOHEADER) +
                        static_cast<size_t>(row) * stride + static_cast<size_t>(x) * static_cast<size_t>(bytes);
    return (uint32_t{pixel[2]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[0];
  }

 private:
  // Where the camera may draw the system's pointer on a WIDTH x HEIGHT picture (measured from
  // its top-left corner): the pointer's screen rectangle mapped onto the picture, a pixel wider
  // on each side for rounding.
  static RECT PointerArea(int width, int height) {
    POINT at{};
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (!GetCursorPos(&at) || screenWidth <= 0 || screenHeight <= 0) return RECT{};
    const double sx = static_cast<double>(width) / screenWidth, sy = static_cast<double>(height) / screenHeight;
    const LONG left = static_cast<LONG>(at.x * sx), top = static_cast<LONG>(at.y * sy);
    return RECT{left - 1, top - 1, left + static_cast<LONG>(GetSystemMetrics(SM_CXCURSOR) * sx) + 2,
                top + static_cast<LONG>(GetSystemMetrics(SM_CYCURSOR) * sy) + 2};
  }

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
    // The current profile: unless a case writes one first, it does not exist yet and the
    // studio starts with an empty scene.
    const std::wstring start = Path(L"start.pro");
    ASSERT_TRUE(WriteRegistryValue(kSettingsKey, L"Current Profile", REG_SZ, start.c_str(),
                                   static_cast<DWORD>((start.size() + 1) * sizeof(wchar_t))));
    ASSERT_NO_FATAL_FAILURE(PrepareStart());
    StartStudio();
  }
  // What a case sets up before the studio starts (its profile, devices).
  virtual void PrepareStart() {}
  // Starts the studio (ending one that runs) and waits for its main window.
  void StartStudio() {
    studio_.reset();
    studio_ = std::make_unique<Process>(StudioPath());
    ASSERT_TRUE(studio_->Started());
    window_ = WaitForMainWindow(studio_->Id());
    ASSERT_NE(window_, nullptr);
    // The main window shows before its set-up ends; its output-size buttons are in place
    // and drawn once the preview shows. Input given earlier lands where they were not yet.
    ASSERT_NE(WaitForWindowOfSize(Pid(), kPreviewWidth, kPreviewHeight, window_), nullptr) << "no preview";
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

  // Runs ACTION (a click) until RESULT holds, as a user clicks again when a click did not
  // take: again only while the main window takes input, i.e. nothing the click opened is
  // still busy. Whether RESULT came.
  bool RepeatUntil(const std::function<void()>& action, const std::function<bool()>& result) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt > 0 && IsWindowEnabled(window_) == FALSE) return WaitUntil(result);
      action();
      if (WaitUntil(result, 30000)) return true;
    }
    return false;
  }
  // Opens a menu with its button and clicks one of its items.
  void ChooseMenuItem(POINT button, POINT menuOffset, POINT item) {
    HWND menu = nullptr;
    ASSERT_TRUE(RepeatUntil([&] { Click(button); },
                            [&] { return (menu = FindWindowAt(Pid(), window_, menuOffset)) != nullptr; }))
        << "the menu did not open";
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

  // Answers the system file dialog CAPTION with PATH once ACTION opened it.
  void AnswerFileDialog(const std::wstring& caption, const std::wstring& path, const std::function<void()>& action) {
    HWND box = nullptr;
    ASSERT_TRUE(RepeatUntil(action, [&] { return (box = afxtest::FindDialogWindow(Pid(), caption)) != nullptr; }))
        << "no dialog \"" << std::string(caption.begin(), caption.end()) << "\"";
    for (int id : {0x47c, 0x480}) SetDlgItemTextW(box, id, path.c_str());
    afxtest::ClickButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << "the file dialog stayed";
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

}  // namespace vexlo::test::mainwin
