#include "popup_hold.h"

namespace vexlo::mainwin {

PopupHold& PopupHold::operator=(PopupHold&& other) noexcept {
  if (this != &other) {
    Release();
    holds_ = other.holds_;
    popup_ = other.popup_;
    other.holds_ = nullptr;
  }
  return *this;
}

void PopupHold::Release() {
  if (holds_ == nullptr) return;
  PopupHolds* holds = holds_;
  holds_ = nullptr;
  holds->End(popup_);
}

PopupHold PopupHolds::Hold(Popup popup) {
  const bool opened = counts_[Index(popup)]++ == 0;
  if (opened && apply_) apply_(Inert());
  return PopupHold(this, popup);
}

PopupHold PopupHolds::HoldIfClosed(Popup popup) {
  if (IsOpen(popup)) return PopupHold();
  return Hold(popup);
}

OpenPopups PopupHolds::Open() const {
  OpenPopups open;
  for (size_t i = 0; i < counts_.size(); ++i) open.set(i, counts_[i] > 0);
  return open;
}

void PopupHolds::End(Popup popup) {
  int& count = counts_[Index(popup)];
  if (count == 0) return;
  if (--count == 0 && apply_) apply_(Inert());
}

}  // namespace vexlo::mainwin
