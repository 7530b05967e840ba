// The whole studio as a user meets it: text, image and screen layers added from the Add menu
// through their dialogs, a text layer edited by double-clicking its row, the channel chosen
// and the encoder profile exported. Driven with real pointer and key input; what happened is
// read from the filter's shared preview picture, the saved profile files and the exported
// encoder profile.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "dialog_driver.h"
#include "hosted_camera.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "settings.h"

namespace settings = vexlo::settings;
using namespace vexlo::test;
using namespace vexlo::test::mainwin;
using composertest::ScratchFolder;
using composertest::WriteSolidBitmap;

namespace {

// Client points of the main window's controls and where the Add menu's items and the
// dialogs open (from the main window's corner).
constexpr POINT kChannelButton{183, 60};
constexpr POINT kExportButton{888, 656};
constexpr POINT kFirstLayerRow{190, 622};
constexpr POINT kRemoveButton{80, 676};
constexpr POINT kTextItem{30, 11};
constexpr POINT kImageItem{30, 37};
constexpr POINT kTextDialogOffset{250, 150};
constexpr POINT kImageDialogOffset{250, 50};
constexpr POINT kChannelDialogOffset{250, 150};

void ClickControl(HWND dialog, int id) {
  const RECT rect = WindowRect(GetDlgItem(dialog, id));
  dialogtest::ClickScreen(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}


// The file's bytes hold TEXT in UTF-16 (as the profile and the encoder profile keep texts).
bool FileHoldsText(const std::wstring& path, const std::wstring& text) {
  const std::string bytes = ReadFileBytes(path);
  const std::string wide(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  return bytes.find(wide) != std::string::npos;
}

class StudioFlows : public MainWindow {
 protected:
  SavedRegistryValue directory_{kSettingsKey, L"directory"};
  dialogtest::SettingGuard channel_{settings::kChannel};
  dialogtest::SettingGuard customUrl_{settings::ChannelUrlValue(settings::Channel::Customize)};
  dialogtest::SettingGuard customKey_{settings::ChannelKeyValue(settings::Channel::Customize)};
  ScratchFolder scratch_;

  // The studio's dialog at OFFSET from the main window's corner, once it takes input.
  HWND WaitForDialog(POINT offset) {
    HWND dialog = WaitForWindowAt(Pid(), window_, offset);
    if (dialog != nullptr) Settle();
    return dialog;
  }
  // Clicks at the right end of edit ID (the caret after its last character) and types TEXT
  // once the field has the keyboard.
  void TypeAtEnd(HWND dialog, int id, const std::wstring& text) {
    Settle();
    ASSERT_TRUE(dialogtest::ClickIntoField(GetDlgItem(dialog, id))) << "the field did not take the keyboard";
    dialogtest::TypeText(text);
    Settle();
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
  void SaveAs(const std::wstring& path) {
    AnswerFileDialog(L"Save Profile", path, [&] { ChooseMenuItem(kFileButton, kFileMenuOffset, kSaveAsItem); });
  }
  // File → Save until SAVED holds for the scene file.
  void SaveUntil(const std::function<bool()>& saved) {
    ASSERT_TRUE(RepeatUntil([&] { ChooseMenuItem(kFileButton, kFileMenuOffset, kSaveItem); }, saved))
        << "the scene file did not get what was saved";
  }
  // Selects the first row and double-clicks it, as a user opens a layer for editing; the
  // text dialog that opens, or null.
  HWND OpenFirstRowForEditing() {
    Click(kFirstLayerRow);
    if (!WaitUntil([&] { return IsWindowEnabled(window_) != FALSE; })) return nullptr;
    const POINT row = ClientToScreenPoint(window_, kFirstLayerRow.x, kFirstLayerRow.y);
    DoubleClickAt(row.x, row.y);
    return WaitForDialog(kTextDialogOffset);
  }
};

TEST_F(StudioFlows, TextImageAndScreenLayersFromTheAddMenuReachTheFilterAndATextRowOpensForEditing) {
  ASSERT_TRUE(WaitUntil([] { return PreviewPicture().HasFrames(); })) << "the filter composes no frames";
  PreviewPicture frames;
  ASSERT_TRUE(WaitUntil([&] { return frames.IsUniform(); }))
      << "the empty scene is not empty: " << frames.PixelsUnlikeTheBackground() << " pixels";

  // Add → Text opens the text dialog; its OK adds the layer, which the filter draws.
  ChooseMenuItem(kAddButton, kAddMenuOffset, kTextItem);
  HWND text = WaitForDialog(kTextDialogOffset);
  ASSERT_NE(text, nullptr) << "no text dialog";
  TypeAtEnd(text, IDC_TEXT_EDIT, L" live");
  Accept(text);
  ASSERT_TRUE(WaitUntil([&] { return frames.PixelsUnlikeTheBackground() > 0; })) << "the text layer does not show";
  const size_t textOnly = frames.PixelsUnlikeTheBackground();
  const std::wstring scene = scratch_.File(L"scene.pro");
  SaveAs(scene);
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(scene, L"Marquee demo... live"); }))
      << "the saved scene lacks the typed text";

  // A double click on its row opens it for editing; the edit reaches the filter and the file.
  HWND edit = OpenFirstRowForEditing();
  ASSERT_NE(edit, nullptr) << "the double click opened no text dialog";
  TypeAtEnd(edit, IDC_TEXT_EDIT, L" now");
  Accept(edit);
  SaveUntil([&] { return FileHoldsText(scene, L"Marquee demo... live now"); });
  ASSERT_TRUE(WaitUntil([&] { return frames.PixelsUnlikeTheBackground() > textOnly; }))
      << "the longer text does not show";

  // Add → Image: the file chosen in its dialog shows, and the scene keeps its path.
  const std::wstring picture = scratch_.File(L"green.bmp");
  ASSERT_TRUE(WriteSolidBitmap(picture, 188, 106, RGB(0, 200, 0)));
  ChooseMenuItem(kAddButton, kAddMenuOffset, kImageItem);
  HWND image = WaitForDialog(kImageDialogOffset);
  ASSERT_NE(image, nullptr) << "no image dialog";
  AnswerFileDialog(L"Open", picture, [&] { ClickControl(image, IDC_BROWSE); });
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(image, IDC_IMG_EDIT)) != FALSE; }))
      << "the path field did not take the chosen file";
  Accept(image);
  SaveUntil([&] { return FileHoldsText(scene, picture); });
  const size_t withImage = frames.PixelsUnlikeTheBackground();

  // Add → Screen: the region dragged on the frozen screen becomes a screen layer.
  AddScreenLayer();
  const size_t before = ReadFileBytes(scene).size();
  SaveUntil([&] { return ReadFileBytes(scene).size() > before; });
  EXPECT_TRUE(WaitUntil([&] { return frames.PixelsUnlikeTheBackground() != withImage; }, 30000))
      << "the screen layer changed nothing in the picture";
}

// While a layer dialog is open the main window is disabled, and its controls take no input:
// "–" does not hide the studio, Remove does not take out the layer being edited, and the
// dialog's OK then applies the edit.
TEST_F(StudioFlows, AnOpenTextDialogHoldsTheMainWindowsControls) {
  ASSERT_TRUE(WaitUntil([] { return PreviewPicture().HasFrames(); })) << "the filter composes no frames";
  PreviewPicture frames;
  ChooseMenuItem(kAddButton, kAddMenuOffset, kTextItem);
  HWND text = WaitForDialog(kTextDialogOffset);
  ASSERT_NE(text, nullptr) << "no text dialog";
  Accept(text);
  ASSERT_TRUE(WaitUntil([&] { return frames.PixelsUnlikeTheBackground() > 0; })) << "the text layer does not show";
  const std::wstring scene = scratch_.File(L"held.pro");
  SaveAs(scene);
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(scene, L"Marquee demo..."); }));

  // The row selected and opened for editing.
  HWND edit = OpenFirstRowForEditing();
  ASSERT_NE(edit, nullptr) << "the double click opened no text dialog";
  ASSERT_FALSE(IsWindowEnabled(window_)) << "the open dialog does not hold the main window";

  for (const POINT button : {kMinimizeButton, kRemoveButton}) {
    Settle();
    ClickClient(window_, button.x, button.y);
    Settle();
  }
  EXPECT_TRUE(IsWindowVisible(window_)) << "\"-\" hid the studio behind the open dialog";
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_FALSE(WaitUntil([&] { return frames.IsUniform(); }, 5000)) << "Remove took out the layer being edited";

  TypeAtEnd(edit, IDC_TEXT_EDIT, L" now");
  Accept(edit);
  SaveUntil([&] { return FileHoldsText(scene, L"Marquee demo... now"); });
  EXPECT_FALSE(frames.IsUniform());
}

TEST_F(StudioFlows, TheExportWritesTheChannelChosenInTheChannelDialog) {
  // Before any channel was chosen: the studio's start values.
  const std::wstring first = scratch_.File(L"first.xml");
  AnswerFileDialog(L"Export FME Profile", first, [&] { Click(kExportButton); });
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(first, L"livestream"); })) << "no profile with the start values";
  EXPECT_TRUE(FileHoldsText(first, L"rtmp://127.0.0.1/live"));
  EXPECT_TRUE(FileHoldsText(first, L"Vexlo Streaming VirtualCam"));

  // A custom server chosen in the channel dialog.
  HWND channel = nullptr;
  RepeatUntil([&] { Click(kChannelButton); },
              [&] { return (channel = FindWindowAt(Pid(), window_, kChannelDialogOffset)) != nullptr; });
  Settle();
  ASSERT_NE(channel, nullptr) << "no channel dialog";
  HWND box = GetDlgItem(channel, IDC_CHANNEL_COMBOX);
  const int closedHeight = WindowRect(box).bottom - WindowRect(box).top;
  bool open = false;
  for (int attempt = 0; attempt < 3 && !open; ++attempt) {  // a lost click is clicked again
    ClickControl(channel, IDC_CHANNEL_COMBOX);
    open = WaitUntil([&] { return WindowRect(box).bottom - WindowRect(box).top > closedHeight; }, 20000);
  }
  ASSERT_TRUE(open) << "the channel list did not open";
  const RECT list = WindowRect(box);
  constexpr int kCustomizeRow = 2;
  dialogtest::ClickScreen(POINT{(list.left + list.right) / 2, list.top + closedHeight * (kCustomizeRow + 1) + closedHeight / 2});
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(channel, IDC_CHANNEL_URL_EDIT)) != FALSE; }))
      << "Customize did not show";
  TypeAtEnd(channel, IDC_CHANNEL_URL_EDIT, L"rtmp://mine.example/app");
  TypeAtEnd(channel, IDC_CHANNEL_KEY_EDIT, L"my-key");
  Accept(channel);

  const std::wstring second = scratch_.File(L"second.xml");
  AnswerFileDialog(L"Export FME Profile", second, [&] { Click(kExportButton); });
  ASSERT_TRUE(WaitUntil([&] { return FileHoldsText(second, L"my-key"); })) << "the export lacks the chosen key";
  EXPECT_TRUE(FileHoldsText(second, L"rtmp://mine.example/app"));
  EXPECT_FALSE(FileHoldsText(second, L"livestream"));
  EXPECT_EQ(settings::ChannelSetting(), static_cast<DWORD>(settings::Channel::Customize));
}

}  // namespace
