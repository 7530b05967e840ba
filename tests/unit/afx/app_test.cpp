// The application object: the process ends with the main window's result or the quit code;
// a start-up message box is read from outside the process.

#include <gtest/gtest.h>

#include "afx.h"
#include "child_process.h"
#include "dialog_robot.h"

namespace {

using vexlo::test::ChildProcess;

constexpr DWORD kWaitMs = 60000;

TEST(Application, ProcessEndsWithTheMainWindowsResult) {
  struct Case {
    const wchar_t* arguments;
    DWORD exitCode;
  } cases[] = {
      {L"enddialog 7", 7},
      {L"quit 3", 3},
      {L"run 5", 5},
      // GDI+ runs from before InitInstance until after ExitInstance: a picture the main
      // window holds is made and deleted while it runs (99 otherwise).
      {L"picture 6", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ChildProcess probe(L"afx_app_probe.exe", c.arguments);
    ASSERT_TRUE(probe.Started());
    EXPECT_EQ(c.exitCode, probe.Wait(kWaitMs));
  }
}

TEST(Application, StartUpBoxIsReadFromAnotherProcess) {
  ChildProcess probe(L"afx_app_probe.exe", L"box");
  ASSERT_TRUE(probe.Started());
  vexlo::afxtest::DialogRobot robot(::GetProcessId(probe.Handle()), L"Afx Probe",
                                    [](HWND box) { vexlo::afxtest::ClickButton(box, IDOK); });
  ASSERT_TRUE(robot.Finish());
  EXPECT_EQ(std::vector<std::wstring>{L"Probe box text"}, robot.Texts());
  EXPECT_EQ(0u, probe.Wait(kWaitMs));
}

TEST(Application, OneGlobalObjectAndItsRegistryKey) {
  EXPECT_EQ(nullptr, AfxGetApp());
  {
    CWinApp app(L"VexloStreaming");
    EXPECT_EQ(&app, AfxGetApp());
    app.SetRegistryKey(L"Local AppWizard-Generated Applications");
    EXPECT_EQ(L"Software\\Local AppWizard-Generated Applications\\VexloStreaming", app.GetRegistryPath());
    EXPECT_EQ(L"VexloStreaming", AfxAppTitle());
  }
  EXPECT_EQ(nullptr, AfxGetApp());
}

}  // namespace
