#pragma once
// The main window's rules that need no window: its size and layout, the table of its 21
// windowless controls, the caption strip that drags it, which buttons are inert while a
// popup or dialog is open, and the output-size buttons.

#include <windows.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "output_sizes.h"

namespace vexlo::mainwin {

inline constexpr int kWindowWidth = 990;
inline constexpr int kWindowHeight = 720;
// The preview sits at this offset from the main window's client origin.
inline constexpr POINT kPreviewOffset{25, 73};
inline constexpr SIZE kPreviewSize{940, 529};

// Control ids of the windowless controls; their index in the table and the order in which
// the mouse is offered to them.
enum ControlId : int {
  kExport = 0,
  kClose = 1,
  kHdIndicator = 2,
  kLayerBackdrop = 3,
  kAdd = 4,
  kRemove = 5,
  kMinimize = 6,
  kMicrophoneMute = 7,
  kStereoMixMute = 8,
  kFileMenu = 9,
  kHelp = 10,
  kSeparator11 = 11,
  kSeparator12 = 12,
  kSeparator13 = 13,
  kMicrophoneVolume = 14,
  kStereoMixVolume = 15,
  kLayerList = 16,
  kSeparator17 = 17,
  kSettingMenu = 18,
  kSeparator19 = 19,
  kChannel = 20,
};
inline constexpr int kControlCount = 21;

// The layer list reports its arrows as clicks with these ids.
inline constexpr uint32_t kLayerListScrollUpClick = 0x80000010;
inline constexpr uint32_t kLayerListScrollDownClick = 0x40000010;
// The arrows scroll only when the scene has more rows than the list shows.
inline constexpr size_t kLayerListVisibleRows = 5;
bool LayerListScrolls(size_t layerCount);

enum class ControlKind { Button, CheckBox, Slider, LayerList };

struct ControlSpec {
  int id;
  ControlKind kind;
  float x, y, width, height;
  // Buttons: normal, hover, pressed. Check boxes: unchecked normal, hover, pressed, then
  // checked normal, hover, pressed. Sliders: track, filled track, thumb, disabled thumb.
  std::array<UINT, 6> images;
  // Created inert: the backdrop of the layer area and the menu-bar separators enclose or
  // touch live controls and never act themselves, so they must not take the mouse.
  bool inert;
};

const std::array<ControlSpec, kControlCount>& ControlTable();

// The strip along the top that drags the window: inside the client rectangle (given in
// screen coordinates), less than 52 pixels below its top and less than 960 right of its left.
inline constexpr int kCaptionStripHeight = 52;
inline constexpr int kCaptionStripWidth = 960;
bool InCaptionStrip(const RECT& clientOnScreen, POINT screenPoint);

// What is open over the main window; each one makes some of its buttons inert.
enum class Popup : size_t {
  AddMenu,
  FileMenu,
  SettingMenu,
  LayerDialog,    // text or image layer dialog
  ChannelDialog,
  UnsavedPrompt,
  FileDialog,     // the system's open or save dialog of a file action
  Count,
};
using OpenPopups = std::bitset<static_cast<size_t>(Popup::Count)>;
using ControlSet = std::bitset<kControlCount>;

// The buttons that one open popup makes inert.
ControlSet ButtonsHeldBy(Popup popup);
// The buttons inert while OPEN is open: the union of what each holds. A button comes back
// only when nothing that holds it is open any more, so a menu that closes while the dialog
// it opened still runs gives back nothing that dialog holds.
ControlSet InertButtons(const OpenPopups& open);

// The output-size buttons: one per row of the output sizes (output_sizes.h), in row order,
// on dialog items kOutputSizeFirstItem onwards (IDC_OUTPUT_* of the dialog template).
inline constexpr int kOutputSizeFirstItem = 1030;
inline constexpr size_t kOutputSizeCount = settings::kOutputSizeCount;
inline constexpr int kOutputSizeLastItem = kOutputSizeFirstItem + static_cast<int>(kOutputSizeCount) - 1;
struct OutputSizeButton {
  int item;
  int x, y;
  std::array<UINT, 4> images;  // unchecked normal, hover, pressed; checked
  const wchar_t* tooltip;
  bool highDefinition;         // the row's: lights the HD indicator
};
const std::array<OutputSizeButton, kOutputSizeCount>& OutputSizeButtons();
inline constexpr RECT kOutputSizeImageRect{0, 0, 139, 42};
inline constexpr int kOutputSizeRadioGroup = 2;
// The row (0 1080p .. 3 360p) of dialog item ITEM; nothing for another item.
std::optional<int> OutputSizeIndex(int item);

}  // namespace vexlo::mainwin
