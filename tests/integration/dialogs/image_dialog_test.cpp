// The image layer dialog in dialog_host, driven with real clicks; the file is chosen in the
// system's open dialog as a user would, and the test plays the virtual camera's side of the
// command channel.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialog_driver.h"
#include "dialog_robot.h"
#include "hosted_camera.h"
#include "image_placement_rules.h"
#include "resource.h"

using namespace dialogtest;

namespace {

ImageLayerInfo RecordOf(const ModifyLayerInfo& command) {
  ImageLayerInfo record{};
  std::memcpy(&record, command.Record, sizeof record);
  return record;
}

// Chooses PATH in the open dialog that BROWSE opens, as typed into its file name box.
void ChooseFile(HostedDialog& host, const std::wstring& path) {
  vexlo::afxtest::DialogRobot robot(host.ProcessId(), L"Open", [&path](HWND chooser) {
    for (int id : {1148, 1152}) {  // the file name box, combo box or edit
      if (HWND box = ::GetDlgItem(chooser, id)) {
        ::SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
      }
    }
    vexlo::afxtest::ClickButton(chooser, IDOK);
  });
  host.ClickControl(IDC_BROWSE);
  ASSERT_TRUE(robot.Finish()) << "no open dialog";
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(host.Control(IDC_IMG_EDIT)) != FALSE; }))
      << "the path field did not take the chosen file";
}

// Presses OK and expects the box with TEXT; the dialog stays open.
void ExpectMessageOnOk(HostedDialog& host, const std::wstring& text) {
  vexlo::afxtest::DialogRobot robot(host.ProcessId(), L"Vexlo Streaming",
                                    [](HWND box) { vexlo::afxtest::ClickButton(box, IDOK); });
  host.ClickControl(IDOK);
  ASSERT_TRUE(robot.Finish()) << "no message box";
  ASSERT_FALSE(robot.Texts().empty());
  EXPECT_EQ(robot.Texts().back(), text);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(host.Dialog()) != FALSE; }));
  EXPECT_TRUE(host.DialogStillOpen());
}

TEST(ImageDialog, OpensBesideTheMainWindowWithItsPathFieldInert) {
  HostedDialog host(L"--dialog image");
  ASSERT_TRUE(host.Ready());
  RECT main{}, dialog{};
  ASSERT_TRUE(::GetWindowRect(host.MainWindow(), &main));
  ::GetWindowRect(host.Dialog(), &dialog);
  EXPECT_EQ(dialog.left, main.left + 250);
  EXPECT_EQ(dialog.top, main.top + 50);
  EXPECT_EQ(dialog.right - dialog.left, 386);
  EXPECT_EQ(dialog.bottom - dialog.top, 128);
  EXPECT_FALSE(::IsWindowEnabled(host.Control(IDC_IMG_EDIT)));
  host.ClickControl(IDC_DIALOG_CLOSE);
  EXPECT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
}

TEST(ImageDialog, AFileThatIsNoPictureGetsTheMessageAndSendsNothing) {
  composertest::ScratchFolder folder;
  const std::wstring notes = folder.File(L"notes.png");
  FILE* file = _wfopen(notes.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  std::fputs("not a picture at all\n", file);
  std::fclose(file);

  RecordingReceiver receiver;
  ASSERT_TRUE(receiver.Registered());
  HostedDialog host(L"--dialog image");
  ASSERT_TRUE(host.Ready());
  ChooseFile(host, notes);
  ExpectMessageOnOk(host, L"Image file format is not supported!");
  host.ClickControl(IDCANCEL);
  EXPECT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
  EXPECT_TRUE(receiver.Commands().empty());
}

TEST(ImageDialog, OkWithoutAFileGetsTheSameMessage) {
  RecordingReceiver receiver;
  HostedDialog host(L"--dialog image");
  ASSERT_TRUE(host.Ready());
  ExpectMessageOnOk(host, L"Image file format is not supported!");
  host.ClickControl(IDCANCEL);
  EXPECT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
  EXPECT_TRUE(receiver.Commands().empty());
}

TEST(ImageDialog, APictureIsSentWithItsFullPathAndPlacement) {
  composertest::ScratchFolder folder;
  const std::wstring picture = folder.File(L"half.bmp");
  ASSERT_TRUE(composertest::WriteSolidBitmap(picture, 470, 264, RGB(0, 128, 255)));
  RecordingReceiver receiver;
  ASSERT_TRUE(receiver.Registered());
  HostedDialog host(L"--dialog image");
  ASSERT_TRUE(host.Ready());
  ChooseFile(host, picture);
  host.ClickControl(IDOK);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
  const auto commands = receiver.Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].Command, LayerCommand::AddImage);
  const ImageLayerInfo r = RecordOf(commands[0]);
  EXPECT_EQ(r.Id, 0);
  EXPECT_EQ(_wcsicmp(r.Path, picture.c_str()), 0) << std::string(picture.begin(), picture.end());
  EXPECT_FLOAT_EQ(r.Placement.Left, 0.2f);
  EXPECT_FLOAT_EQ(r.Placement.Top, 0.2f);
  EXPECT_FLOAT_EQ(r.Placement.Width, 0.5f);
  EXPECT_NEAR(r.Placement.Height, 0.499f, 0.001f);
  EXPECT_EQ(host.Results().at("id"), L"0");
}

}  // namespace
