#include "main_window_controls.h"

#include "skin_defs.h"

namespace vexlo::mainwin {

namespace {
constexpr float kCaptionFontSize = 12;

std::unique_ptr<CImageControl> MakeControl(const ControlSpec& spec, HWND owner) {
  const auto& i = spec.images;
  switch (spec.kind) {
    case ControlKind::Button:
      return std::make_unique<CImageButton>(L"", 0, LoadSkinImage(i[0]), LoadSkinImage(i[1]), LoadSkinImage(i[2]),
                                            spec.id, owner, kCaptionFontSize, nullptr, spec.x, spec.y, spec.width,
                                            spec.height, spec.x, spec.y, spec.width, spec.height);
    case ControlKind::CheckBox:
      return std::make_unique<CImageCheckBox>(LoadSkinImage(i[0]), LoadSkinImage(i[1]), LoadSkinImage(i[2]),
                                              LoadSkinImage(i[3]), LoadSkinImage(i[4]), LoadSkinImage(i[5]),
                                              spec.id, owner, spec.x, spec.y, spec.width, spec.height);
    case ControlKind::Slider:
      return std::make_unique<CImageSlider>(LoadSkinImage(i[0]), LoadSkinImage(i[1]), LoadSkinImage(i[2]),
                                            LoadSkinImage(i[3]), spec.id, owner, spec.x, spec.y, spec.width,
                                            spec.height);
    case ControlKind::LayerList:
      break;
  }
  return nullptr;
}
}  // namespace

MainWindowControls::MainWindowControls(HWND owner, CImageControl* layerList) {
  for (const ControlSpec& spec : ControlTable()) {
    if (spec.kind == ControlKind::LayerList) {
      controls_[static_cast<size_t>(spec.id)] = layerList;
      continue;
    }
    owned_.push_back(MakeControl(spec, owner));
    CImageControl* control = owned_.back().get();
    control->SetDisabled(spec.inert);
    controls_[static_cast<size_t>(spec.id)] = control;
  }
}

void MainWindowControls::ApplyInert(const ControlSet& inert) {
  for (const ControlSpec& spec : ControlTable()) {
    CImageControl* control = Get(spec.id);
    if (control == nullptr || spec.inert || spec.kind != ControlKind::Button) continue;
    control->SetDisabled(inert.test(static_cast<size_t>(spec.id)));
  }
}

}  // namespace vexlo::mainwin
