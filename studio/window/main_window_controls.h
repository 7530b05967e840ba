#pragma once
// The main window's 21 windowless controls, built from the control table.

#include <array>
#include <memory>
#include <vector>

#include "image_button.h"
#include "image_check_box.h"
#include "image_slider.h"
#include "main_window_rules.h"

namespace vexlo::mainwin {

class MainWindowControls {
 public:
  // Builds every control of the table for OWNER; LAYERLIST (owned elsewhere) takes slot 16.
  MainWindowControls(HWND owner, CImageControl* layerList);

  CImageControl* Get(int id) const { return controls_[static_cast<size_t>(id)]; }
  CImageButton* Button(int id) const { return dynamic_cast<CImageButton*>(Get(id)); }
  CImageCheckBox* CheckBox(int id) const { return dynamic_cast<CImageCheckBox*>(Get(id)); }
  CImageSlider* Slider(int id) const { return dynamic_cast<CImageSlider*>(Get(id)); }
  const std::array<CImageControl*, kControlCount>& All() const { return controls_; }

  // Makes the buttons of INERT inert and every other held button live again; the controls
  // created inert stay so.
  void ApplyInert(const ControlSet& inert);

 private:
  std::vector<std::unique_ptr<CImageControl>> owned_;
  std::array<CImageControl*, kControlCount> controls_{};
};

}  // namespace vexlo::mainwin
