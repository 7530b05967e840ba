// The whole studio as a user meets it: text, image and screen layers added from the Add menu
// through their dialogs, a text layer edited by double-clicking its row, the channel chosen
// and the encoder profile exported. Driven with real pointer and key input; what happened is
// read from the filter's shared preview picture, the saved profile files and the exported
// encoder profile.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "hosted_camera.h"
#include "dialog_driver.h"
#include "dialog_robot.h"
#include "machine_keys.h"
#include "object_names.h"
#include "resource.h"
#include "scoped_handle.h"
#include "settings.h"
#include "studio_input.h"
#include "studio_run.h"

namespace settings = vexlo::settings;
using vexlo::test::ClickClient;
using vexlo::test::Process;
using vexlo::test::SavedRegistryValue;
using composertest::ScratchFolder;
using composertest::WriteSolidBitmap;

namespace {

constexpr vexlo::MachineKey kSettingsKey = vexlo::kSettingsMachineKey;
// Client points of the main window's controls.
constexpr POINT kAddButton{80, 639};
constexpr POINT kFileButton{52, 60};
constexpr POINT kChannelButton{183, 60};
constexpr POINT kExportButton{888, 656};
constexpr POINT kFirstLayerRow{190, 622};
// Where the menus open from the main window's corner, and their items.
constexpr POINT kAddMenuOffset{36, 497};
constexpr POINT kFileMenuOffset{52, 75};
constexpr POINT kTextItem{30, 11};
constexpr POINT kImageItem{30, 37};
constexpr POINT kScreenItem{30, 63};
constexpr POINT kSaveItem{30, 11};
constexpr POINT kSaveAsItem{30, 37};
// Where the dialogs open from the main window's corner.
constexpr POINT kTextDialogOffset{250, 150};
constexpr POINT kImageDialogOffset{250, 50};
constexpr POINT kChannelDialogOffset{250, 150};

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 90000) {
  return vexlo::test::WaitUntil(condition, timeoutMs);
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
    for (HWND window : vexlo::test::VisibleTopLevelWindows(pid)) {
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

// The visible top-level windows of PID with their captions and sizes, for failure messages.
std::string DescribeWindows(DWORD pid) {
  std::string text;
  for (HWND window : vexlo::test::VisibleTopLevelWindows(pid)) {
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 128);
    const RECT rect = WindowRect(window);
    text += " [" + std::string(caption, caption + wcslen(caption)) + " " + std::to_string(rect.right - rect.left) +
            "x" + std::to_string(rect.bottom - rect.top) + "]";
  }
  return text;
}

void ClickControl(HWND dialog, int id) {
  const RECT rect = WindowRect(GetDlgItem(dialog, id));
  dialogtest::ClickScreen(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Clicks at the right end of edit ID (the caret after its last character) and types TEXT.
void TypeAtEnd(HWND dialog, int id, const std::wstring& text) {
  const RECT field = WindowRect(GetDlgItem(dialog, id));
  dialogtest::ClickScreen(POINT{field.right - 3, (field.top + field.bottom) / 2});
  dialogtest::TypeText(text);
}

// The file's bytes hold TEXT in UTF-16 (as the profile and the encoder profile keep texts).
bool FileHoldsText(const std::wstring& path, const std::wstring& text) {
  const std::string bytes = vexlo::test::ReadFileBytes(path);
  const std::string wide(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  return bytes.find(wide) != std::string::npos;
}

// The picture the filters last composed, as the preview reads it.
class PreviewPicture {
 public:
  PreviewPicture()
      : mapping_(OpenFileMappingW(FILE_MAP_READ, FALSE, vexlo::names::kPreviewMemory)),
        view_(mapping_ ? MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, 0) : nullptr) {}
  bool HasFrames() const { return view_ && Header().biWidth > 0 && Header().biHeight != 0; }
  // Bytes of the picture that differ from its first pixel (every seventh pixel looked at).
  size_t PixelsUnlikeTheFirst() const {
    const auto* pixels = static_cast<const uint8_t*>(view_.Get()) + sizeof(BITMAPINFOHEADER);
    const size_t bytes = std::min<size_t>(Header().biSizeImage, 2560u * 1600u * 3u);
    const size_t step = Header().biBitCount / 8u;
    size_t unlike = 0;
    if (step == 0) return 0;
    for (size_t i = step; i + step <= bytes; i += step * 7)
      if (!std::equal(pixels, pixels + step, pixels + i)) ++unlike;
    return unlike;
  }

 private:
  const BITMAPINFOHEADER& Header() const { return *static_cast<const BITMAPINFOHEADER*>(view_.Get()); }
  vexlo::win::UniqueHandle mapping_;
  vexlo::win::UniqueMappedView view_;
};

class StudioFlows : public testing::Test {
 protected:
  SavedRegistryValue checkValue_{kSettingsKey, L"Have Check FME"};
  SavedRegistryValue currentProfile_{kSettingsKey, L"Current Profile"};
  SavedRegistryValue directory_{kSettingsKey, L"directory"};
  dialogtest::SettingGuard channel_{settings::kChannel};
  dialogtest::SettingGuard customUrl_{settings::ChannelUrlValue(settings::Channel::Customize)};
  dialogtest::SettingGuard customKey_{settings::ChannelKeyValue(settings::Channel::Customize)};
  ScratchFolder folder_;
  std::unique_ptr<Process> studio_;
  HWND window_ = nullptr;

  void SetUp() override {
    const DWORD one = 1;
    ASSERT_TRUE(vexlo::test::WriteRegistryValue(kSettingsKey, L"Have Check FME", REG_DWORD, &one, sizeof one));
    // A current profile that does not exist yet: the studio starts with an empty scene.
    const std::wstring start = folder_.File(L"start.pro");
    ASSERT_TRUE(vexlo::test::WriteRegistryValue(kSettingsKey, L"Current Profile", REG_SZ, start.c_str(),
                                                static_cast<DWORD>((start.size() + 1) * sizeof(wchar_t))));
    studio_ = std::make_unique<Process>(vexlo::test::ProgramDirectory() + L"\\" + vexlo::test::kStudioProgram);
    ASSERT_TRUE(studio_->Started());
    window_ = vexlo::test::WaitForMainWindow(studio_->Id());
    ASSERT_NE(window_, nullptr);
    Settle();
  }
  void TearDown() override {
    if (studio_ && window_ && IsWindow(window_)) {
      // Leave without the unsaved-changes prompt: the test's scenes are scratch.
      studio_->Kill();
    }
    studio_.reset();
  }
  DWORD Pid() const { return studio_->Id(); }
  void Settle() { WaitForInputIdle(studio_->Handle(), 60000); }

  // A click on the main window once it takes input again.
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
  void ChooseMenuItem(POINT button, POINT menuOffset, POINT item) {
    Click(button);
    HWND menu = WaitForWindowAt(Pid(), window_, menuOffset);
    ASSERT_NE(menu, nullptr) << "the menu did not open";
    ClickUntilGone(menu, item);
  }
  // The studio's dialog at OFFSET from the main window's corner, once it takes input.
  HWND WaitForDialog(POINT offset) {
    HWND dialog = WaitForWindowAt(Pid(), window_, offset);
    if (dialog != nullptr) Settle();
    return dialog;
  }
  // Clicks OK of DIALOG until it goes.
  void Accept(HWND dialog) {
    for (int attempt = 0; attempt < 3 && IsWindowVisible(dialog); ++attempt) {
      Settle();
      ClickControl(dialog, IDOK);
      if (WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 20000)) return;
    }
    ASSERT_FALSE(IsWindow(dialog) && IsWindowVisible(dialog)) << "the dialog did not close on OK";
  }
  // Answers the system file dialog CAPTION with PATH while ACTION opens it.
  void AnswerFileDialog(const std::wstring& caption, const std::wstring& path, const std::function<void()>& action) {
    vexlo::afxtest::DialogRobot robot(Pid(), caption, [path](HWND box) {
      for (int id : {0x47c, 0x480}) SetDlgItemTextW(box, id, path.c_str());
      vexlo::afxtest::ClickButton(box, IDOK);
    }, 180000);
    action();
    ASSERT_TRUE(robot.Finish()) << "no dialog \"" << std::string(caption.begin(), caption.end()) << "\"";
  }
  void SaveAs(const std::wstring& path) {
    AnswerFileDialog(L"Save Profile", path, [&] { ChooseMenuItem(kFileButton, kFileMenuOffset, kSaveAsItem); });
  }
  void Save() { ChooseMenuItem(kFileButton, kFileMenuOffset, kSaveItem); }
};

TEST_F(StudioFlows, TextImageAndScreenLayersFromTheAddMenuReachTheFilterAndATextRowOpensForEditing) {
  ASSERT_TRUE(WaitUntil([] { return PreviewPicture().HasFrames(); })) << "the filter composes no frames";
  PreviewPicture frames;
  ASSERT_TRUE(WaitUntil([&] { return frames.PixelsUnlikeTheFirst() == 0; })) << "the empty scene is not empty";

  // Add → Text opens the text dialog; its OK adds the layer, which the filter draws.
  ChooseMenuItem(kAddButton, kAddMenuOffset, kTextItem);
  HWND text = WaitForDialog(kTextDialogOffset);
  ASSERT_NE(text, nullptr) << "no text dialog";
  TypeAtEnd(text, IDC_TEXT_EDIT, L" live");
  Accept(text);
  ASSERT_TRUE(WaitUntil([&] { return frames.PixelsUnlikeTheFirst() > 0; })) << "the text layer does not show";
  const size_t textOnly = frames.PixelsUnlikeTheFirst();
  const std::wstring scene = folder_.File(L"scene.pro");
  SaveAs(scene);
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(scene, L"Marquee demo... live"); }))
      << "the saved scene lacks the typed text";

  // A double click on its row opens it for editing; the edit reaches the filter and the file.
  Click(kFirstLayerRow);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(window_) != FALSE; }));
  const POINT row = vexlo::test::ClientToScreenPoint(window_, kFirstLayerRow.x, kFirstLayerRow.y);
  vexlo::test::DoubleClickAt(row.x, row.y);
  HWND edit = WaitForDialog(kTextDialogOffset);
  ASSERT_NE(edit, nullptr) << "the double click opened no text dialog";
  TypeAtEnd(edit, IDC_TEXT_EDIT, L" now");
  Accept(edit);
  Save();
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(scene, L"Marquee demo... live now"); }))
      << "the edit did not reach the saved scene";
  ASSERT_TRUE(WaitUntil([&] { return frames.PixelsUnlikeTheFirst() > textOnly; }))
      << "the longer text does not show";

  // Add → Image: the file chosen in its dialog shows, and the scene keeps its path.
  const std::wstring picture = folder_.File(L"green.bmp");
  ASSERT_TRUE(WriteSolidBitmap(picture, 188, 106, RGB(0, 200, 0)));
  ChooseMenuItem(kAddButton, kAddMenuOffset, kImageItem);
  HWND image = WaitForDialog(kImageDialogOffset);
  ASSERT_NE(image, nullptr) << "no image dialog";
  {
    vexlo::afxtest::DialogRobot robot(Pid(), L"Open", [&picture](HWND chooser) {
      for (int id : {1148, 1152})  // the file name box, combo box or edit
        if (HWND box = GetDlgItem(chooser, id)) SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picture.c_str()));
      vexlo::afxtest::ClickButton(chooser, IDOK);
    }, 120000);
    ClickControl(image, IDC_BROWSE);
    ASSERT_TRUE(robot.Finish()) << "no open dialog";
  }
  Accept(image);
  Save();
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(scene, picture); })) << "the image layer is not in the scene";
  const size_t withImage = frames.PixelsUnlikeTheFirst();

  // Add → Screen: the region dragged on the frozen screen becomes a screen layer.
  ChooseMenuItem(kAddButton, kAddMenuOffset, kScreenItem);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  HWND region = vexlo::test::WaitForWindowOfSize(Pid(), screenWidth, screenHeight, window_);
  ASSERT_NE(region, nullptr) << "no region selection";
  Settle();
  vexlo::test::MovePointer(screenWidth / 2, screenHeight / 2);
  vexlo::test::PressLeft();
  vexlo::test::MovePointer(screenWidth - 10, screenHeight - 10);
  vexlo::test::ReleaseLeft();
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(region) || !IsWindowVisible(region); }))
      << "the selection stayed open; windows:" << DescribeWindows(Pid());
  const LONGLONG before = static_cast<LONGLONG>(vexlo::test::ReadFileBytes(scene).size());
  Save();
  ASSERT_TRUE(WaitUntil([&] { return static_cast<LONGLONG>(vexlo::test::ReadFileBytes(scene).size()) > before; }))
      << "the screen layer is not in the scene; windows:" << DescribeWindows(Pid());
  EXPECT_TRUE(WaitUntil([&] { return frames.PixelsUnlikeTheFirst() != withImage; }, 30000))
      << "the screen layer changed nothing in the picture";
}

TEST_F(StudioFlows, TheExportWritesTheChannelChosenInTheChannelDialog) {
  // Before any channel was chosen: the studio's start values.
  const std::wstring first = folder_.File(L"first.xml");
  AnswerFileDialog(L"Export FME Profile", first, [&] { Click(kExportButton); });
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(first, L"livestream"); })) << "no profile with the start values";
  EXPECT_TRUE(FileHoldsText(first, L"rtmp://127.0.0.1/live"));
  EXPECT_TRUE(FileHoldsText(first, L"Vexlo Streaming VirtualCam"));

  // A custom server chosen in the channel dialog.
  Click(kChannelButton);
  HWND channel = WaitForDialog(kChannelDialogOffset);
  ASSERT_NE(channel, nullptr) << "no channel dialog";
  HWND box = GetDlgItem(channel, IDC_CHANNEL_COMBOX);
  const int closedHeight = WindowRect(box).bottom - WindowRect(box).top;
  ClickControl(channel, IDC_CHANNEL_COMBOX);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(box).bottom - WindowRect(box).top > closedHeight; }))
      << "the channel list did not open";
  const RECT list = WindowRect(box);
  constexpr int kCustomizeRow = 2;
  dialogtest::ClickScreen(POINT{(list.left + list.right) / 2, list.top + closedHeight * (kCustomizeRow + 1) + closedHeight / 2});
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(channel, IDC_CHANNEL_URL_EDIT)) != FALSE; }))
      << "Customize did not show";
  TypeAtEnd(channel, IDC_CHANNEL_URL_EDIT, L"rtmp://mine.example/app");
  TypeAtEnd(channel, IDC_CHANNEL_KEY_EDIT, L"my-key");
  Accept(channel);

  const std::wstring second = folder_.File(L"second.xml");
  AnswerFileDialog(L"Export FME Profile", second, [&] { Click(kExportButton); });
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(second, L"my-key"); })) << "the export lacks the chosen key";
  EXPECT_TRUE(FileHoldsText(second, L"rtmp://mine.example/app"));
  EXPECT_FALSE(FileHoldsText(second, L"livestream"));
  EXPECT_EQ(settings::ChannelSetting(), static_cast<DWORD>(settings::Channel::Customize));
}

}  // namespace
