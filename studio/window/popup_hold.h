#pragma once
// "A popup is open over the main window": menus, modal dialogs and prompts. While one is open
// the buttons it holds are inert (main_window_rules.h, ButtonsHeldBy); they come back when the
// last popup that holds them closes. A PopupHold marks its popup open for its own life, so no
// path out of a popup's run (early return, exception) leaves a button inert.
//
//   PopupHold hold = m_popups.HoldIfClosed(Popup::ChannelDialog);
//   if (!hold) return;            // one channel dialog at a time
//   RunChannelDialog(...);        // the hold ends with the scope

#include <array>
#include <functional>

#include "main_window_rules.h"

namespace vexlo::mainwin {

class PopupHolds;

class PopupHold {
 public:
  PopupHold() = default;
  PopupHold(PopupHold&& other) noexcept : holds_(other.holds_), popup_(other.popup_) { other.holds_ = nullptr; }
  PopupHold& operator=(PopupHold&& other) noexcept;
  PopupHold(const PopupHold&) = delete;
  PopupHold& operator=(const PopupHold&) = delete;
  ~PopupHold() { Release(); }

  // False for the empty hold HoldIfClosed gives when its popup is open already.
  explicit operator bool() const { return holds_ != nullptr; }
  // Ends the hold before the scope does (a menu that closed while the command it chose
  // still runs); once.
  void Release();

 private:
  friend class PopupHolds;
  PopupHold(PopupHolds* holds, Popup popup) : holds_(holds), popup_(popup) {}

  PopupHolds* holds_ = nullptr;
  Popup popup_ = Popup::AddMenu;
};

class PopupHolds {
 public:
  // APPLY gets the inert buttons each time they change.
  explicit PopupHolds(std::function<void(const ControlSet& inert)> apply) : apply_(std::move(apply)) {}
  PopupHolds(const PopupHolds&) = delete;
  PopupHolds& operator=(const PopupHolds&) = delete;

  // Holds POPUP; the same popup may be held more than once (a prompt over a prompt) and
  // counts as open until every hold ended.
  PopupHold Hold(Popup popup);
  // Holds POPUP unless it is open already: one at a time. Empty when open.
  PopupHold HoldIfClosed(Popup popup);
  bool IsOpen(Popup popup) const { return counts_[Index(popup)] > 0; }
  OpenPopups Open() const;
  ControlSet Inert() const { return InertButtons(Open()); }

 private:
  friend class PopupHold;
  static size_t Index(Popup popup) { return static_cast<size_t>(popup); }
  void End(Popup popup);

  std::function<void(const ControlSet&)> apply_;
  std::array<int, static_cast<size_t>(Popup::Count)> counts_{};
};

}  // namespace vexlo::mainwin
