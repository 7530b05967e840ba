#pragma once
// Finding and driving a dialog box (a message box, a file or colour dialog, any window of
// class "#32770") of this or another process from a helper thread, while the thread that
// owns the box is blocked in its modal loop. Reusable by any test that has to read or
// answer a box: pass the process id of the program that shows it.

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vexlo::afxtest {

// A visible top-level dialog box of process pid; an empty caption matches any.
HWND FindDialogWindow(DWORD pid, const std::wstring& caption);
// Polls for such a box; null when none appeared within timeoutMs.
HWND WaitForDialogWindow(DWORD pid, const std::wstring& caption, DWORD timeoutMs);

std::wstring WindowText(HWND window);
// The non-empty texts of the box's static controls, in child order (a message box's text).
std::vector<std::wstring> StaticTexts(HWND dialog);
// Posts the button-clicked command of button id to the box (IDOK, IDCANCEL, ...).
void ClickButton(HWND dialog, int id);

// Waits on its own thread for the box and then runs action on it (from that thread).
class DialogRobot {
 public:
  DialogRobot(DWORD pid, std::wstring caption, std::function<void(HWND)> action,
              DWORD timeoutMs = 30000);
  ~DialogRobot();
  DialogRobot(const DialogRobot&) = delete;
  DialogRobot& operator=(const DialogRobot&) = delete;

  // Joins the helper; true when it found the box and ran the action.
  bool Finish();
  // Caption and static texts of the box as found (valid after Finish).
  const std::wstring& Caption() const { return caption_found_; }
  const std::vector<std::wstring>& Texts() const { return texts_; }

 private:
  bool found_ = false;
  std::wstring caption_found_;
  std::vector<std::wstring> texts_;
  std::thread thread_;  // last: it writes the members above
};

}  // namespace vexlo::afxtest
