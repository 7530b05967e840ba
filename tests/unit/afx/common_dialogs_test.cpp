// File and colour dialogs and message boxes: real system dialogs, answered from a helper
// thread that finds the box and reads it.

#include <gtest/gtest.h>

#include <string>

#include "afx.h"
#include "afx_test_ids.h"
#include "child_process.h"
#include "dialog_robot.h"

namespace {

using vexlo::afxtest::ClickButton;
using vexlo::afxtest::DialogRobot;
using vexlo::afxtest::WindowText;

TEST(FileDialogFilter, PipesBecomeZeroSeparatedPairs) {
  struct Case {
    const wchar_t* filter;
    std::wstring expected;
  } cases[] = {
      {L"(*.pro)|*.pro", std::wstring(L"(*.pro)\0*.pro\0", 14)},
      {L"(*.pro)|*.pro||", std::wstring(L"(*.pro)\0*.pro\0", 14)},
      {L"Profiles|*.pro|All|*.*||", std::wstring(L"Profiles\0*.pro\0All\0*.*\0", 23)},
      {L"", L""},
      {nullptr, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter ? c.filter : L"(null)");
    EXPECT_EQ(c.expected, AfxFilterToMultiString(c.filter));
  }
}

// The file name field: a combo box in the newer template, an edit in the older.
HWND FileNameField(HWND dialog) {
  HWND combo = ::GetDlgItem(dialog, 0x47c);
  return combo != nullptr ? combo : ::GetDlgItem(dialog, 0x480);
}

std::wstring MakeTestFolder() {
  const std::wstring folder = vexlo::test::ProgramDirectory() + L"\\" + vexlo::test::UniqueName(L"afx_files");
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

TEST(FileDialog, RunsAndReturnsThePathTheUserGave) {
  const std::wstring folder = MakeTestFolder();
  const std::wstring existing = folder + L"\\scene.pro";
  ::CloseHandle(::CreateFileW(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  struct Case {
    BOOL open;
    const wchar_t* title;
    const wchar_t* preset;  // initial file name
    const wchar_t* typed;   // typed by the robot; null keeps the preset
    int button;
    INT_PTR result;
    const wchar_t* chosen;  // file name expected in the result path
  } cases[] = {
      {TRUE, L"Open Profile", nullptr, L"scene.pro", IDOK, IDOK, L"scene.pro"},
      {FALSE, L"Save Profile", L"new.pro", nullptr, IDOK, IDOK, L"new.pro"},
      {TRUE, L"Open Profile", nullptr, nullptr, IDCANCEL, IDCANCEL, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CFileDialog dlg(c.open, nullptr, c.preset, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"(*.pro)|*.pro");
    dlg.SetTitle(c.title);
    dlg.SetInitialFolder(folder.c_str());
    std::wstring fieldBefore;
    DialogRobot robot(::GetCurrentProcessId(), c.title, [&](HWND box) {
      HWND field = FileNameField(box);
      fieldBefore = WindowText(field);
      if (c.typed != nullptr) ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
      ClickButton(box, c.button);
    });
    EXPECT_EQ(c.result, dlg.DoModal());
    ASSERT_TRUE(robot.Finish());
    EXPECT_EQ(c.preset ? c.preset : L"", fieldBefore);
    if (c.chosen != nullptr) {
      const std::wstring expected = folder + L"\\" + c.chosen;
      EXPECT_EQ(0, _wcsicmp(expected.c_str(), dlg.GetPathName().c_str())) << dlg.GetPathName();
    }
  }
  ::DeleteFileW(existing.c_str());
  ::RemoveDirectoryW(folder.c_str());
}

TEST(ColorDialog, ReturnsTheColourChosenInTheBox) {
  constexpr COLORREF kInitial = RGB(10, 195, 215);
  struct Case {
    const wchar_t* red;  // typed into the red field; null leaves the colour
    int button;
    INT_PTR result;
    COLORREF colour;
  } cases[] = {
      {nullptr, IDOK, IDOK, kInitial},
      {L"200", IDOK, IDOK, RGB(200, 195, 215)},
      {L"200", IDCANCEL, IDCANCEL, kInitial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.red ? c.red : L"(unchanged)");
    CColorDialog dlg(kInitial, CC_FULLOPEN);
    DialogRobot robot(::GetCurrentProcessId(), L"", [&](HWND box) {
      if (c.red != nullptr) ::SendDlgItemMessageW(box, 706, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.red));
      ClickButton(box, c.button);
    });
    EXPECT_EQ(c.result, dlg.DoModal());
    ASSERT_TRUE(robot.Finish());
    if (c.result == IDOK) {
      EXPECT_EQ(c.colour, dlg.GetColor());
    }
  }
}

TEST(MessageBoxes, TextAndCaptionAreWhatTheCallerGave) {
  CWinApp app(L"Vexlo Streaming");
  CDialogEx window(IDD_AFX_TEST);
  ASSERT_TRUE(window.Create());
  enum class Call { App, AppString, Window };
  struct Case {
    Call call;
    const wchar_t* text;
    const wchar_t* caption;
  } cases[] = {
      {Call::App, L"Vexlo Streaming is already running.", L"Vexlo Streaming"},
      {Call::AppString, L"Prompt from the string table", L"Vexlo Streaming"},
      {Call::Window, L"Load failed :voidrend.ax", L"Failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DialogRobot robot(::GetCurrentProcessId(), c.caption, [](HWND box) { ClickButton(box, IDOK); });
    int answer = 0;
    switch (c.call) {
      case Call::App: answer = AfxMessageBox(c.text); break;
      case Call::AppString: answer = AfxMessageBox(IDS_AFX_PROMPT); break;
      case Call::Window: answer = window.MessageBox(c.text, c.caption, MB_OK | MB_ICONWARNING); break;
    }
    EXPECT_EQ(IDOK, answer);
    ASSERT_TRUE(robot.Finish());
    EXPECT_EQ(c.caption, robot.Caption());
    EXPECT_EQ(std::vector<std::wstring>{c.text}, robot.Texts());
  }
}

}  // namespace
