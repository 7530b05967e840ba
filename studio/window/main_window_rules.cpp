#include "main_window_rules.h"

#include "resource.h"
#include "skin_ids.h"

namespace vexlo::mainwin {

namespace {
constexpr ControlSpec Button(int id, float x, float y, float w, float h, UINT normal, UINT hover, UINT pressed,
                             bool inert = false) {
  return {id, ControlKind::Button, x, y, w, h, {normal, hover, pressed, 0, 0, 0}, inert};
}
constexpr ControlSpec Separator(int id, float x) {
  return Button(id, x, 52, 2, 14, IDB_MENU_SEPARATOR, IDB_MENU_SEPARATOR, IDB_MENU_SEPARATOR, true);
}

constexpr std::array<ControlSpec, kControlCount> kControls = {{
    Button(kExport, 811, 612, 154, 89, IDB_EXPORT_NORMAL, IDB_EXPORT_HOVER, IDB_EXPORT_PRESSED),
    Button(kClose, 965, 11, 15, 13, IDB_MAIN_CLOSE_NORMAL, IDB_MAIN_CLOSE_HOVER, IDB_MAIN_CLOSE_PRESSED),
    {kHdIndicator, ControlKind::CheckBox, 638, 634, 45, 45,
     {IDB_HD_INDICATOR_OFF, IDB_HD_INDICATOR_OFF, IDB_HD_INDICATOR_OFF, IDB_HD_INDICATOR_ON,
      IDB_HD_INDICATOR_ON, IDB_HD_INDICATOR_ON},
     false},
    Button(kLayerBackdrop, 25, 612, 328, 89, IDB_LAYER_PANEL, IDB_LAYER_PANEL, IDB_LAYER_PANEL, true),
    Button(kAdd, 36, 627, 91, 24, IDB_ADD_NORMAL, IDB_ADD_HOVER, IDB_ADD_PRESSED),
    Button(kRemove, 36, 664, 91, 24, IDB_REMOVE_NORMAL, IDB_REMOVE_HOVER, IDB_REMOVE_PRESSED),
    Button(kMinimize, 965, 30, 15, 13, IDB_MAIN_MINIMIZE_NORMAL, IDB_MAIN_MINIMIZE_HOVER,
           IDB_MAIN_MINIMIZE_PRESSED),
    {kMicrophoneMute, ControlKind::CheckBox, 362, 614, 36, 38,
     {IDB_MICROPHONE_LIVE, IDB_MICROPHONE_LIVE, IDB_MICROPHONE_LIVE_PRESSED, IDB_MICROPHONE_MUTED,
      IDB_MICROPHONE_MUTED, IDB_MICROPHONE_MUTED_PRESSED},
     false},
    {kStereoMixMute, ControlKind::CheckBox, 362, 661, 36, 38,
     {IDB_SOUND_LIVE, IDB_SOUND_LIVE, IDB_SOUND_LIVE_PRESSED, IDB_SOUND_MUTED, IDB_SOUND_MUTED,
      IDB_SOUND_MUTED_PRESSED},
     false},
    Button(kFileMenu, 40, 52, 25, 17, IDB_MENU_FILE_NORMAL, IDB_MENU_FILE_HOVER, IDB_MENU_FILE_PRESSED),
    Button(kHelp, 227, 52, 33, 17, IDB_MENU_HELP_NORMAL, IDB_MENU_HELP_HOVER, IDB_MENU_HELP_PRESSED),
    Separator(kSeparator11, 25),
    Separator(kSeparator12, 73),
    Separator(kSeparator13, 146),
    {kMicrophoneVolume, ControlKind::Slider, 405, 624, 102, 21,
     {IDB_SLIDER_TRACK, IDB_SLIDER_FILLED_TRACK, IDB_SLIDER_THUMB, IDB_SLIDER_THUMB_DISABLED, 0, 0},
     false},
    {kStereoMixVolume, ControlKind::Slider, 405, 671, 102, 21,
     {IDB_SLIDER_TRACK, IDB_SLIDER_FILLED_TRACK, IDB_SLIDER_THUMB, IDB_SLIDER_THUMB_DISABLED, 0, 0},
     false},
    {kLayerList, ControlKind::LayerList, 132, 614, 218, 84, {}, false},
    Separator(kSeparator17, 217),
    Button(kSettingMenu, 87, 52, 48, 17, IDB_MENU_SETTING_NORMAL, IDB_MENU_SETTING_HOVER,
           IDB_MENU_SETTING_PRESSED),
    Separator(kSeparator19, 270),
    Button(kChannel, 159, 52, 48, 17, IDB_MENU_CHANNEL_NORMAL, IDB_MENU_CHANNEL_HOVER,
           IDB_MENU_CHANNEL_PRESSED),
}};

// A row's button: where it sits, its images and the upload bandwidth its tooltip names; its
// dialog item and HD light follow from the row.
constexpr OutputSizeButton SizeButton(settings::OutputResolution row, int x, int y,
                                      std::array<UINT, 4> images, const wchar_t* tooltip) {
  const auto index = static_cast<int>(row);
  return {kOutputSizeFirstItem + index, x, y, images, tooltip,
          settings::OutputSizeOf(row).highDefinition};
}

using settings::OutputResolution;
constexpr std::array<OutputSizeButton, kOutputSizeCount> kOutputSizeButtons = {{
    SizeButton(OutputResolution::P1080, 519, 612,
               {IDB_OUTPUT_1080P_NORMAL, IDB_OUTPUT_1080P_HOVER, IDB_OUTPUT_1080P_PRESSED,
                IDB_OUTPUT_1080P_CHECKED},
               L"6Mbps+ upload bandwidth Required"),
    SizeButton(OutputResolution::P720, 663, 612,
               {IDB_OUTPUT_720P_NORMAL, IDB_OUTPUT_720P_HOVER, IDB_OUTPUT_720P_PRESSED,
                IDB_OUTPUT_720P_CHECKED},
               L"4Mbps+ upload bandwidth Required"),
    SizeButton(OutputResolution::P480, 519, 659,
               {IDB_OUTPUT_480P_NORMAL, IDB_OUTPUT_480P_HOVER, IDB_OUTPUT_480P_PRESSED,
                IDB_OUTPUT_480P_CHECKED},
               L"2Mbps+ upload bandwidth Required"),
    SizeButton(OutputResolution::P360, 663, 659,
               {IDB_OUTPUT_360P_NORMAL, IDB_OUTPUT_360P_HOVER, IDB_OUTPUT_360P_PRESSED,
                IDB_OUTPUT_360P_CHECKED},
               L"1Mbps+ upload bandwidth Required"),
}};

constexpr bool ButtonsInRowOrder() {
  for (size_t i = 0; i < kOutputSizeCount; ++i)
    if (kOutputSizeButtons[i].item != kOutputSizeFirstItem + static_cast<int>(i)) return false;
  return true;
}
static_assert(ButtonsInRowOrder(), "button N must be the output size of row N");
static_assert(IDC_OUTPUT_1080P == kOutputSizeFirstItem && IDC_OUTPUT_360P == kOutputSizeLastItem,
              "the dialog template's output-size items must be the buttons' items");

ControlSet Set(std::initializer_list<int> ids) {
  ControlSet set;
  for (int id : ids) set.set(static_cast<size_t>(id));
  return set;
}
}  // namespace

bool LayerListScrolls(size_t layerCount) { return layerCount > kLayerListVisibleRows; }

const std::array<ControlSpec, kControlCount>& ControlTable() { return kControls; }

bool InCaptionStrip(const RECT& clientOnScreen, POINT point) {
  if (!PtInRect(&clientOnScreen, point)) return false;
  return point.y - clientOnScreen.top < kCaptionStripHeight && point.x - clientOnScreen.left < kCaptionStripWidth;
}

ControlSet ButtonsHeldBy(Popup popup) {
  switch (popup) {
    case Popup::AddMenu:
      return Set({kAdd, kFileMenu, kClose});
    case Popup::FileMenu:
    case Popup::SettingMenu:
      return Set({kSettingMenu, kFileMenu, kAdd});
    case Popup::LayerDialog:
      // While a layer dialog runs no other popup may open over it.
      return Set({kFileMenu, kAdd, kClose, kSettingMenu});
    case Popup::ChannelDialog:
      return Set({kChannel, kFileMenu, kSettingMenu});
    case Popup::UnsavedPrompt:
    case Popup::FileDialog:
      return Set({kFileMenu, kAdd, kClose, kSettingMenu});
    case Popup::Count:
      break;
  }
  return {};
}

ControlSet InertButtons(const OpenPopups& open) {
  ControlSet inert;
  for (size_t i = 0; i < open.size(); ++i)
    if (open.test(i)) inert |= ButtonsHeldBy(static_cast<Popup>(i));
  return inert;
}

const std::array<OutputSizeButton, kOutputSizeCount>& OutputSizeButtons() { return kOutputSizeButtons; }

std::optional<int> OutputSizeIndex(int item) {
  if (item < kOutputSizeFirstItem || item > kOutputSizeLastItem) return std::nullopt;
  const int index = item - kOutputSizeFirstItem;
  return index;
}

}  // namespace vexlo::mainwin
