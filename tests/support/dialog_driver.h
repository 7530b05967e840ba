#pragma once
// Driving the studio's dialogs in dialog_host.exe as a user would: the host runs in a process
// of its own, the test moves the pointer and clicks with SendInput, reads the dialog's
// windows, and receives the commands the dialog sends as the virtual camera would (or lets
// vcam_host receive them). Also the registry values a test changes, put back after it.

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "command_channel.h"

namespace dialogtest {

// dialog_host.exe with a dialog open.
class HostedDialog {
 public:
  // Starts dialog_host with ARGUMENTS (--dialog ... and the rest) and waits until its dialog
  // shows (a visible dialog of the process without a caption). Ready() tells whether it did.
  explicit HostedDialog(const std::wstring& arguments);
  ~HostedDialog();

  bool Ready() const { return dialog_ != nullptr; }
  DWORD ProcessId() const { return pid_; }
  HWND Dialog() const { return dialog_; }
  HWND MainWindow() const;
  HWND Control(int id) const { return ::GetDlgItem(dialog_, id); }
  bool DialogStillOpen() const { return ::IsWindow(dialog_) && ::IsWindowVisible(dialog_); }

  // Moves the pointer to the centre of control ID (or to POINT in the dialog's client
  // area) and clicks the left button there with SendInput.
  void ClickControl(int id) const;
  void ClickAt(POINT client) const;
  // Until the host has handled the input it was given and waits for more.
  void Settle() const;

  // Waits for the host to end; its exit code (STILL_ACTIVE when it did not end in time).
  DWORD Finish(DWORD timeoutMs = 30000);
  // Clicks control ID, which closes the dialog, and waits for the host to end; clicks again
  // (up to three clicks in all) while the dialog stays open, as a user whose click was not
  // taken would. The host's exit code, as Finish.
  DWORD ClickToFinish(int id);
  // The result file's values, read after Finish.
  std::map<std::string, std::wstring> Results() const;

 private:
  std::wstring out_;
  std::unique_ptr<vexlo::test::ChildProcess> process_;
  DWORD pid_ = 0;
  HWND dialog_ = nullptr;
};

// Moves the pointer to SCREEN and clicks the left button there with SendInput.
void ClickScreen(POINT screen);
// Types TEXT as Unicode key strokes with SendInput (to the window with the keyboard focus).
void TypeText(const std::wstring& text);
// True when FIELD (a window of any process) or a child of it has its thread's keyboard focus.
bool HasKeyboardFocus(HWND field);
// Clicks just inside the right end of FIELD, a text field, and waits until the field has the
// keyboard: keys are delivered to the window that has the keyboard when they are queued, so
// keys sent before the click was handled would go to the control that had it before. Whether
// the field got the keyboard.
bool ClickIntoField(HWND field);
// Presses and releases virtual key KEY COUNT times.
void PressKey(WORD key, int count = 1);
// Turns the mouse wheel by STEPS notches (negative: towards the user) at SCREEN.
void TurnWheel(POINT screen, int steps);

// Polls CONDITION until it holds or TIMEOUTMS pass; whether it held. A bounded wait for a
// state the other process reaches, never a measurement.
template <class Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 10000) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (::GetTickCount64() >= end) return false;
    ::Sleep(20);
  }
}

// Plays the virtual camera's side of the command channel: every command arrives here, and
// an add is answered with the next id from 0.
class RecordingReceiver {
 public:
  RecordingReceiver();
  ~RecordingReceiver();
  bool Registered() const { return registered_; }
  std::vector<ModifyLayerInfo> Commands() const;
  // Waits until COUNT commands arrived.
  bool WaitForCommands(size_t count, DWORD timeoutMs = 10000) const;

 private:
  mutable std::mutex mutex_;
  std::vector<ModifyLayerInfo> commands_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> registered_{false};
  std::atomic<bool> started_{false};
  int32_t nextId_ = 0;
  std::thread thread_;  // last: it uses the members above
};

// A value of the settings key as it was before the test, put back (or removed) after it.
class SettingGuard {
 public:
  explicit SettingGuard(const wchar_t* name);
  ~SettingGuard();
  SettingGuard(const SettingGuard&) = delete;
  SettingGuard& operator=(const SettingGuard&) = delete;
  // Removes the value for the test.
  void Remove() const;

 private:
  std::wstring name_;
  bool had_ = false;
  DWORD type_ = 0;
  std::vector<BYTE> bytes_;
};

// The raw registry value of the settings key; type REG_NONE when missing.
struct RawSetting {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};
RawSetting ReadRawSetting(const wchar_t* name);

std::wstring Utf8ToWide(const std::string& text);

}  // namespace dialogtest
