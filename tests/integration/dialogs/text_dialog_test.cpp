// The text layer dialog in dialog_host, driven with real clicks; the test plays the virtual
// camera's side of the command channel and checks the records the dialog sends.

#include <gtest/gtest.h>

#include <windows.h>

#include <colordlg.h>

#include <cstring>
#include <string>

#include "dialog_driver.h"
#include "dialog_robot.h"
#include "resource.h"
#include "send_failure_text.h"
#include "settings.h"

using namespace dialogtest;
namespace settings = vexlo::settings;

namespace {

constexpr wchar_t kFonts[] = L"--fonts \"Tahoma;DejaVu Sans;Liberation Sans\"";
constexpr COLORREF kStoredColour = RGB(200, 40, 90);

TextLayerInfo RecordOf(const ModifyLayerInfo& command) {
  TextLayerInfo record{};
  std::memcpy(&record, command.Record, sizeof record);
  return record;
}

std::wstring Arguments(const std::wstring& dialog, const std::wstring& more = L"") {
  return L"--dialog " + dialog + L" " + kFonts + L" " + more;
}

class TextDialog : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(settings::StoreTextColour(kStoredColour)); }
  SettingGuard colour_{settings::kTextColour};
};

TEST_F(TextDialog, OpensBesideTheMainWindowAtTheSizeOfItsPicture) {
  HostedDialog host(Arguments(L"text"));
  ASSERT_TRUE(host.Ready());
  RECT main{}, dialog{};
  ASSERT_TRUE(::GetWindowRect(host.MainWindow(), &main));
  ::GetWindowRect(host.Dialog(), &dialog);
  EXPECT_EQ(dialog.left, main.left + 250);
  EXPECT_EQ(dialog.top, main.top + 150);
  EXPECT_EQ(dialog.right - dialog.left, 387);
  EXPECT_EQ(dialog.bottom - dialog.top, 236);
  EXPECT_TRUE(::GetWindowLongPtrW(host.Dialog(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  host.ClickControl(IDCANCEL);
  EXPECT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
}

TEST_F(TextDialog, AcceptedUnchangedSendsTheNewLayersRecord) {
  RecordingReceiver receiver;
  ASSERT_TRUE(receiver.Registered());
  HostedDialog host(Arguments(L"text"));
  ASSERT_TRUE(host.Ready());
  // A plain text layer: the speeds wait for the marquee box.
  EXPECT_FALSE(::IsWindowEnabled(host.Control(IDC_SPEED_SLOW)));
  EXPECT_FALSE(::IsWindowEnabled(host.Control(IDC_SPEED_FAST)));
  host.ClickControl(IDOK);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));

  const auto commands = receiver.Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].Command, LayerCommand::AddText);
  const TextLayerInfo r = RecordOf(commands[0]);
  EXPECT_EQ(r.Id, 0);
  EXPECT_EQ(std::wstring(r.Text), L"Marquee demo...");
  EXPECT_EQ(r.Length, 15);
  EXPECT_EQ(std::wstring(r.FaceName), L"Tahoma");
  EXPECT_EQ(r.FontSize, 30);
  EXPECT_EQ(r.Color, kStoredColour);
  EXPECT_EQ(r.Marquee, 0);
  EXPECT_EQ(r.Slow, 1);
  EXPECT_EQ(r.Fast, 0);
  EXPECT_FLOAT_EQ(r.Placement.Left, 50.0f / 940.0f);
  EXPECT_FLOAT_EQ(r.Placement.Top, 50.0f / 529.0f);
  EXPECT_FLOAT_EQ(r.Placement.Width, 0.5f);
  EXPECT_FLOAT_EQ(r.Placement.Height, 0.1f);
  const auto results = host.Results();
  EXPECT_EQ(results.at("id"), L"0");
  EXPECT_EQ(results.at("text"), L"Marquee demo...");
}

TEST_F(TextDialog, MarqueeEnablesTheSpeedsAndSendsItsPlacementAndFlags) {
  const struct {
    int radio;
    int32_t slow, fast;
  } cases[] = {{IDC_SPEED_SLOW, 1, 0}, {IDC_SPEED_MEDIUM, 0, 0}, {IDC_SPEED_FAST, 0, 1}};
  for (const auto& c : cases) {
    RecordingReceiver receiver;
    ASSERT_TRUE(receiver.Registered());
    HostedDialog host(Arguments(L"text"));
    ASSERT_TRUE(host.Ready());
    host.ClickControl(IDC_MARQUEE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(host.Control(c.radio)) != FALSE; }))
        << "the marquee box did not enable the speeds";
    host.ClickControl(c.radio);
    host.ClickControl(IDOK);
    ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
    const auto commands = receiver.Commands();
    ASSERT_EQ(commands.size(), 1u);
    const TextLayerInfo r = RecordOf(commands[0]);
    EXPECT_EQ(r.Marquee, 1);
    EXPECT_EQ(r.Slow, c.slow) << c.radio;
    EXPECT_EQ(r.Fast, c.fast) << c.radio;
    EXPECT_FLOAT_EQ(r.Placement.Left, 0.0f);
    EXPECT_FLOAT_EQ(r.Placement.Top, 50.0f / 529.0f);
    EXPECT_FLOAT_EQ(r.Placement.Width, 1.0f);
    EXPECT_FLOAT_EQ(r.Placement.Height, 0.2f);
  }
}

TEST_F(TextDialog, EditingPreselectsTheLayersSizeFaceAndSpeed) {
  const struct {
    int32_t size;
    int32_t sentSize;
    const wchar_t* face;
    const wchar_t* sentFace;
  } cases[] = {{50, 50, L"DejaVu Sans", L"DejaVu Sans"},
               {40, 30, L"Liberation Sans", L"Liberation Sans"},
               {70, 70, L"No Such Face", L"Tahoma"}};
  for (const auto& c : cases) {
    RecordingReceiver receiver;
    ASSERT_TRUE(receiver.Registered());
    HostedDialog host(Arguments(L"text-edit", L"--edit-id 7 --edit-text Edited --edit-marquee 1 --edit-fast 1 "
                                              L"--edit-colour 255 --edit-size " + std::to_wstring(c.size) +
                                              L" --edit-face \"" + c.face + L"\""));
    ASSERT_TRUE(host.Ready());
    EXPECT_TRUE(::IsWindowEnabled(host.Control(IDC_SPEED_MEDIUM)));  // a marquee's speeds
    host.ClickControl(IDOK);
    ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
    const auto commands = receiver.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].Command, LayerCommand::UpdateText);
    const TextLayerInfo r = RecordOf(commands[0]);
    EXPECT_EQ(r.Id, 7);
    EXPECT_EQ(r.FontSize, c.sentSize) << c.size;
    EXPECT_EQ(std::wstring(r.FaceName), c.sentFace);
    EXPECT_EQ(std::wstring(r.Text), L"Edited");
    EXPECT_EQ(r.Length, 6);
    EXPECT_EQ(r.Color, 255u);  // the layer's own colour, not the stored one
    EXPECT_EQ(r.Marquee, 1);
    EXPECT_EQ(r.Slow, 0);
    EXPECT_EQ(r.Fast, 1);
    EXPECT_FLOAT_EQ(r.Placement.Left, 0.1f);  // an edit keeps the layer's place
  }
}

int WindowHeight(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

// Opens the list of box ID by a click on its box, then clicks row ROW (rows of ROWHEIGHT
// below the box); waits until the list has closed again.
void ChooseRow(HostedDialog& host, int id, int row, int rowHeight) {
  HWND box = host.Control(id);
  const int closedHeight = WindowHeight(box);
  // Clicked again when the first click did not take (seen once on a loaded machine), as a
  // user clicks again.
  bool opened = false;
  for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
    host.ClickControl(id);
    opened = WaitUntil([&] { return WindowHeight(box) > closedHeight; });
  }
  ASSERT_TRUE(opened) << "the list did not open";
  const int openHeight = WindowHeight(box);
  RECT rect{};
  ::GetWindowRect(box, &rect);
  // The rows lie below the box, which is one row tall.
  ClickScreen(POINT{(rect.left + rect.right) / 2, rect.top + (row + 1) * rowHeight + rowHeight / 2});
  ASSERT_TRUE(WaitUntil([&] { return WindowHeight(box) < openHeight; })) << "the list did not close";
}

TEST_F(TextDialog, TypedTextIsSentAsItsFirst64Characters) {
  RecordingReceiver receiver;
  ASSERT_TRUE(receiver.Registered());
  HostedDialog host(Arguments(L"text"));
  ASSERT_TRUE(host.Ready());
  host.Settle();
  ASSERT_TRUE(ClickIntoField(host.Control(IDC_TEXT_EDIT))) << "the field did not take the keyboard";
  PressKey(VK_BACK, 15);  // "Marquee demo..." goes
  std::wstring seventy;
  for (int i = 0; i < 7; ++i) seventy += L"abcdefghi" + std::to_wstring(i);
  ASSERT_EQ(seventy.size(), 70u);
  TypeText(seventy);
  host.ClickControl(IDOK);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
  const auto commands = receiver.Commands();
  ASSERT_EQ(commands.size(), 1u);
  const TextLayerInfo r = RecordOf(commands[0]);
  EXPECT_EQ(std::wstring(r.Text), seventy.substr(0, 64));
  EXPECT_EQ(r.Length, 64);
}

TEST_F(TextDialog, SizeAndFaceChosenInTheirListsAreSent) {
  RecordingReceiver receiver;
  ASSERT_TRUE(receiver.Registered());
  HostedDialog host(Arguments(L"text"));
  ASSERT_TRUE(host.Ready());
  ChooseRow(host, IDC_SIZE_COMBOX, 2, 19);  // "70"
  ChooseRow(host, IDC_FONT_COMBOX, 1, 19);  // "DejaVu Sans"
  host.ClickControl(IDOK);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
  const auto commands = receiver.Commands();
  ASSERT_EQ(commands.size(), 1u);
  const TextLayerInfo r = RecordOf(commands[0]);
  EXPECT_EQ(r.FontSize, 70);
  EXPECT_EQ(std::wstring(r.FaceName), L"DejaVu Sans");
}

TEST_F(TextDialog, TheWheelScrollsTheFontListOnlyWhileItIsOpen) {
  std::wstring fifteen;
  for (int i = 0; i < 15; ++i) fifteen += (i ? L";Face " : L"Face ") + std::to_wstring(i);
  for (const bool open : {false, true}) {
    RecordingReceiver receiver;
    ASSERT_TRUE(receiver.Registered());
    HostedDialog host(L"--dialog text --fonts \"" + fifteen + L"\"");
    ASSERT_TRUE(host.Ready());
    HWND box = host.Control(IDC_FONT_COMBOX);
    const int closedHeight = WindowHeight(box);
    RECT rect{};
    ::GetWindowRect(box, &rect);
    const POINT onBox{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    if (open) {
      ClickScreen(onBox);
      ASSERT_TRUE(WaitUntil([&] { return WindowHeight(box) > closedHeight; }));
      EXPECT_TRUE(::IsWindowVisible(host.Control(IDC_FONT_SCROLL_THUMB)));
    } else {
      EXPECT_FALSE(::IsWindowVisible(host.Control(IDC_FONT_SCROLL_THUMB)));
    }
    TurnWheel(onBox, -20);  // far past the end of the track
    if (open) {
      ClickScreen(POINT{onBox.x + 30, onBox.y});  // a press on the box closes the list
      ASSERT_TRUE(WaitUntil([&] { return WindowHeight(box) == closedHeight; }));
    }
    host.ClickControl(IDOK);
    ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
    const auto commands = receiver.Commands();
    ASSERT_EQ(commands.size(), 1u);
    // At the end of the track the list shows rows 10 to 14 and row 10 is the face.
    EXPECT_EQ(std::wstring(RecordOf(commands[0]).FaceName), open ? L"Face 10" : L"Face 0");
  }
}

// The colour chooser of the host: the first visible dialog of the process with a caption.
HWND WaitForColourChooser(DWORD pid, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] {
    found = nullptr;
    for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
      DWORD owner = 0;
      ::GetWindowThreadProcessId(w, &owner);
      wchar_t name[16] = {};
      ::GetClassNameW(w, name, 16);
      if (owner == pid && ::IsWindowVisible(w) && std::wcscmp(name, L"#32770") == 0 &&
          ::GetWindowTextLengthW(w) > 0) {
        found = w;
        return true;
      }
    }
    return false;
  }, timeoutMs);
  return found;
}

// Clicks the colour swatch until the chooser opens: a click that comes before the dialog
// takes input is lost, as a user would click again. The chooser, or null.
HWND OpenColourChooser(const HostedDialog& host) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    host.ClickControl(IDC_COLOR);
    if (HWND chooser = WaitForColourChooser(host.ProcessId(), 20000)) return chooser;
  }
  return nullptr;
}

// The colour the chooser shows in its red, green and blue fields.
COLORREF ChooserColour(HWND chooser) {
  BOOL red = FALSE, green = FALSE, blue = FALSE;
  const UINT r = ::GetDlgItemInt(chooser, COLOR_RED, &red, FALSE);
  const UINT g = ::GetDlgItemInt(chooser, COLOR_GREEN, &green, FALSE);
  const UINT b = ::GetDlgItemInt(chooser, COLOR_BLUE, &blue, FALSE);
  return red && green && blue ? RGB(r, g, b) : CLR_INVALID;
}

TEST_F(TextDialog, AChosenColourShowsAtOnceAndIsOfferedNextTime) {
  COLORREF chosen = CLR_INVALID, shown = CLR_INVALID;
  {
    RecordingReceiver receiver;
    ASSERT_TRUE(receiver.Registered());
    HostedDialog host(Arguments(L"text"));
    ASSERT_TRUE(host.Ready());
    HWND chooser = OpenColourChooser(host);
    ASSERT_NE(chooser, nullptr) << "no colour chooser";
    // The first of the basic colours, clicked like a user would, until the chooser shows a
    // colour other than the black it opened with.
    HWND basic = ::GetDlgItem(chooser, COLOR_BOX1);
    ASSERT_NE(basic, nullptr);
    RECT cells{};
    ::GetWindowRect(basic, &cells);
    const POINT firstCell{cells.left + (cells.right - cells.left) / 16, cells.top + (cells.bottom - cells.top) / 12};
    bool picked = false;
    for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
      ClickScreen(firstCell);
      picked = WaitUntil([&] {
        const COLORREF colour = ChooserColour(chooser);
        return colour != CLR_INVALID && colour != RGB(0, 0, 0);
      });
    }
    ASSERT_TRUE(picked) << "the chooser shows no chosen colour";
    shown = ChooserColour(chooser);
    vexlo::afxtest::ClickButton(chooser, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(chooser); }));
    // A click that comes while the chooser hands the activation back can be lost.
    ASSERT_EQ(host.ClickToFinish(IDOK), static_cast<DWORD>(IDOK));
    const auto commands = receiver.Commands();
    ASSERT_EQ(commands.size(), 1u);
    chosen = RecordOf(commands[0]).Color;
  }
  EXPECT_EQ(chosen, shown);
  EXPECT_NE(chosen, kStoredColour);
  EXPECT_NE(chosen, RGB(0, 0, 0)) << "the click chose no colour";
  EXPECT_EQ(settings::TextColour(), chosen);
  // The next dialog starts with it.
  RecordingReceiver receiver;
  HostedDialog next(Arguments(L"text"));
  ASSERT_TRUE(next.Ready());
  next.ClickControl(IDOK);
  ASSERT_EQ(next.Finish(), static_cast<DWORD>(IDOK));
  const auto commands = receiver.Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(RecordOf(commands[0]).Color, chosen);
}

TEST_F(TextDialog, ACancelledColourChooserChangesNothing) {
  HostedDialog host(Arguments(L"text"));
  ASSERT_TRUE(host.Ready());
  HWND chooser = OpenColourChooser(host);
  ASSERT_NE(chooser, nullptr);
  vexlo::afxtest::ClickButton(chooser, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(chooser); }));
  host.ClickControl(IDCANCEL);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
  EXPECT_EQ(settings::TextColour(), kStoredColour);
}

// A send the virtual camera does not take: the user reads why, and the dialog stays usable.
// An add a filter may still carry out later is reported to the opener (UNANSWERED times),
// which withdraws it.
void ExpectMessageAndUsableDialog(vexlo::SendStatus status, const wchar_t* unanswered) {
  HostedDialog host(Arguments(L"text", L"--timeout-ms 1500"));
  ASSERT_TRUE(host.Ready());
  vexlo::afxtest::DialogRobot robot(host.ProcessId(), L"Vexlo Streaming",
                                    [](HWND box) { vexlo::afxtest::ClickButton(box, IDOK); });
  host.ClickControl(IDOK);
  ASSERT_TRUE(robot.Finish()) << "no message box";
  ASSERT_FALSE(robot.Texts().empty());
  EXPECT_EQ(robot.Texts().back(), vexlo::dialogs::SendFailureMessage(status));
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(host.Dialog()) != FALSE; }));
  EXPECT_TRUE(host.DialogStillOpen());
  host.ClickControl(IDCANCEL);
  EXPECT_EQ(host.Finish(), static_cast<DWORD>(IDCANCEL));
  EXPECT_EQ(host.Results().at("result"), L"2");
  EXPECT_EQ(host.Results().at("unanswered"), unanswered);
}

TEST_F(TextDialog, NoVirtualCameraRunningGivesAMessage) {
  ExpectMessageAndUsableDialog(vexlo::SendStatus::NoReceiver, L"0");
}

TEST_F(TextDialog, AVirtualCameraThatDoesNotAnswerGivesAMessage) {
  vexlo::CommandReceiver silent;  // registered, never handles a command
  ASSERT_TRUE(silent.IsRegistered());
  ExpectMessageAndUsableDialog(vexlo::SendStatus::NoAnswer, L"1");
}

}  // namespace
