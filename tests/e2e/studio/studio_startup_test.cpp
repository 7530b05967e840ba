// The studio program's start-up as a user meets it: the one-time encoder check and its
// notice, the single instance, a missing filter module, and the two ways the main window
// closes.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "child_process.h"
#include "dialog_robot.h"
#include "notice_dlg.h"
#include "resource.h"
#include "startup_steps.h"
#include "studio_input.h"
#include "studio_run.h"

using namespace vexlo::test;
using vexlo::afxtest::DialogRobot;
using vexlo::afxtest::FindDialogWindow;

namespace {

constexpr vexlo::MachineKey kSettingsKey = vexlo::kSettingsMachineKey;
constexpr wchar_t kHaveCheckFme[] = L"Have Check FME";
constexpr vexlo::MachineKey kProductKey = vexlo::kEncoderProductMachineKey;
constexpr SIZE kNoticeSize{387, 190};
std::wstring StudioPath() { return ProgramDirectory() + L"\\" + kStudioProgram; }

bool HasText(const std::vector<std::wstring>& texts, const std::wstring& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[300] = {};
  GetDlgItemTextW(dialog, id, text, 300);
  return text;
}

class StudioStartup : public ::testing::Test {
 protected:
  SavedRegistryValue checkValue_{kSettingsKey, kHaveCheckFme};
  SavedRegistryValue productName_{kProductKey, L"ProductName"};

  void SetCheckDone() {
    const DWORD one = 1;
    ASSERT_TRUE(WriteRegistryValue(kSettingsKey, kHaveCheckFme, REG_DWORD, &one, sizeof one));
  }

  // Starts the studio with the check pending and the encoder missing: the main window opens
  // with the notice over it, holding it until the notice is answered "Continue" with the
  // pointer; the check is marked.
  void ExpectEncoderNoticeOverTheMainWindow() {
    ASSERT_TRUE(DeleteRegistryValue(kProductKey, L"ProductName"));
    Process studio(StudioPath());
    ASSERT_TRUE(studio.Started());
    HWND notice = WaitForWindowOfProcess(studio.Id(), L"Vexlo Streaming", kNoticeSize, 60000);
    ASSERT_NE(notice, nullptr) << "no notice";
    EXPECT_EQ(ItemText(notice, IDC_NOTICE_TITLE), L"Vexlo Streaming");
    EXPECT_EQ(ItemText(notice, IDC_NOTICE_HEADING), vexlo::startup::kEncoderNoticeHeading);
    const std::wstring text = ItemText(notice, IDC_NOTICE_TEXT);
    EXPECT_EQ(text, vexlo::startup::kEncoderNoticeText);
    EXPECT_NE(text.find(L"\"Vexlo Streaming VirtualCam\""), std::wstring::npos);
    EXPECT_EQ(ReadRegistryDword(kSettingsKey, kHaveCheckFme), std::optional<DWORD>(1));
    HWND window = WaitForMainWindow(studio.Id());
    ASSERT_NE(window, nullptr) << "no main window under the notice";
    EXPECT_FALSE(IsWindowEnabled(window)) << "the notice does not hold the main window";

    const RECT button = CNoticeDlg::kContinueRect;
    WaitForInputIdle(studio.Handle(), 60000);
    ClickClient(notice, (button.left + button.right) / 2, (button.top + button.bottom) / 2);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice) || !IsWindowVisible(notice); }, 30000))
        << "\"Continue\" did not close the notice";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(window) != FALSE; }, 30000));
    EXPECT_EQ(studio.Wait(0), STILL_ACTIVE);
    EXPECT_EQ(CloseStudio(studio, window), 0u);
  }
  // Starts the studio and expects its main window without any notice.
  void ExpectMainWindowWithoutNotice() {
    Process studio(StudioPath());
    HWND window = WaitForMainWindow(studio.Id());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowOfProcess(studio.Id(), L"Vexlo Streaming", kNoticeSize), nullptr);
    EXPECT_EQ(CloseStudio(studio, window), 0u);
  }
};

TEST_F(StudioStartup, FirstStartWithoutEncoderShowsTheNoticeOnceAndOpensTheMainWindow) {
  ASSERT_TRUE(DeleteRegistryValue(kSettingsKey, kHaveCheckFme));
  ASSERT_NO_FATAL_FAILURE(ExpectEncoderNoticeOverTheMainWindow());
  // The next start goes straight to the main window.
  ExpectMainWindowWithoutNotice();
}

TEST_F(StudioStartup, AValueThatIsNotTheNumberOneRunsTheCheckAgain) {
  const BYTE longer[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(WriteRegistryValue(kSettingsKey, kHaveCheckFme, REG_BINARY, longer, sizeof longer));
  ASSERT_NO_FATAL_FAILURE(ExpectEncoderNoticeOverTheMainWindow());
  const DWORD zero = 0;
  ASSERT_TRUE(WriteRegistryValue(kSettingsKey, kHaveCheckFme, REG_DWORD, &zero, sizeof zero));
  ExpectEncoderNoticeOverTheMainWindow();
}

TEST_F(StudioStartup, AnInstalledEncoderPassesTheCheckSilently) {
  const DWORD zero = 0;
  ASSERT_TRUE(WriteRegistryValue(kSettingsKey, kHaveCheckFme, REG_DWORD, &zero, sizeof zero));
  const wchar_t name[] = L"Adobe Flash Media Live Encoder 3.2";
  ASSERT_TRUE(WriteRegistryValue(kProductKey, L"ProductName", REG_SZ, name, sizeof name));
  Process studio(StudioPath());
  HWND window = WaitForMainWindow(studio.Id());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindWindowOfProcess(studio.Id(), L"Vexlo Streaming", kNoticeSize), nullptr);
  EXPECT_EQ(ReadRegistryDword(kSettingsKey, kHaveCheckFme), std::optional<DWORD>(1));
  EXPECT_EQ(CloseStudio(studio, window), 0u);
}

TEST_F(StudioStartup, ASecondInstanceSaysSoAndEndsWhileTheFirstRunsOn) {
  SetCheckDone();
  Process first(StudioPath());
  HWND window = WaitForMainWindow(first.Id());
  ASSERT_NE(window, nullptr);

  Process second(StudioPath());
  ASSERT_TRUE(second.Started());
  DialogRobot robot(second.Id(), L"", [](HWND box) { vexlo::afxtest::ClickButton(box, IDOK); });
  ASSERT_TRUE(robot.Finish());
  EXPECT_TRUE(HasText(robot.Texts(), L"Vexlo Streaming is already running."));
  EXPECT_NE(second.Wait(30000), STILL_ACTIVE);
  EXPECT_EQ(FindDialogWindow(second.Id(), kMainWindowCaption), nullptr);

  EXPECT_EQ(first.Wait(0), STILL_ACTIVE);
  EXPECT_TRUE(IsWindow(window));
  // A close from the system ends the studio at once with 2.
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.Wait(30000), 2u);
}

// The studio copied into a folder of its own without the null renderer.
class StudioWithoutVoidrend {
 public:
  StudioWithoutVoidrend() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + UniqueName(L"studio_copy");
    CreateDirectoryW(folder_.c_str(), nullptr);
    for (const wchar_t* file : {kStudioProgram, L"zelt.dll", L"viewgrab.ax", L"zelt_vcs.ax"}) {
      const std::wstring target = folder_ + L"\\" + file;
      copied_ &= CopyFileW((ProgramDirectory() + L"\\" + file).c_str(), target.c_str(), FALSE) != FALSE;
      files_.push_back(target);
    }
  }
  ~StudioWithoutVoidrend() {
    // The studio registered the copies: point the registrations back at the build's modules.
    for (const wchar_t* module : {L"viewgrab.ax", L"zelt_vcs.ax"}) {
      ChildProcess registration(L"register_module.exe", L"\"" + ProgramDirectory() + L"\\" + module + L"\"");
      registration.Wait(30000);
    }
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    DeleteFileW((folder_ + L"\\Tempprofile").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  bool Copied() const { return copied_; }
  std::wstring Program() const { return folder_ + L"\\" + kStudioProgram; }

 private:
  std::wstring folder_;
  std::vector<std::wstring> files_;
  bool copied_ = true;
};

TEST_F(StudioStartup, AMissingNullRendererShowsOneFailedBoxAndTheWindowStillOpens) {
  SetCheckDone();
  StudioWithoutVoidrend copy;
  ASSERT_TRUE(copy.Copied());
  Process studio(copy.Program());
  ASSERT_TRUE(studio.Started());
  DialogRobot robot(studio.Id(), L"Failed", [](HWND box) { vexlo::afxtest::ClickButton(box, IDOK); });
  ASSERT_TRUE(robot.Finish());
  EXPECT_EQ(robot.Texts(), std::vector<std::wstring>{L"Load failed :voidrend.ax"});
  HWND window = WaitForMainWindow(studio.Id());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindDialogWindow(studio.Id(), L"Failed"), nullptr);
  EXPECT_EQ(CloseStudio(studio, window), 0u);
}

}  // namespace
