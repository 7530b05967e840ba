#pragma once
// The three popup menus of the main window: add layer, file and settings.

#include <string>

#include "skin_menu.h"

namespace vexlo::menus {

// Where each menu opens, from the main window's top-left corner.
inline constexpr POINT kAddLayerMenuOffset{36, 497};
inline constexpr POINT kFileMenuOffset{52, 75};
inline constexpr POINT kSettingMenuOffset{133, 75};

// A device name as the add menu shows it: at most its first 13 characters.
inline constexpr size_t kCameraNameShown = 13;
std::wstring ShownCameraName(const std::wstring& name);
// The add menu's size for CAMERACOUNT devices: 170 wide, 27 per device plus 72 high, and at
// least as high as its four fixed items.
inline constexpr LONG kFixedItemsHeight = 100;
SIZE AddLayerMenuSize(size_t cameraCount);

class CMenuAddRes : public CSkinMenu {
 public:
  explicit CMenuAddRes(CMenuHost& host);

 protected:
  void CreateItems() override;
  Gdiplus::SmoothingMode Smoothing() const override { return Gdiplus::SmoothingModeDefault; }
};

class CMenuFile : public CSkinMenu {
 public:
  explicit CMenuFile(CMenuHost& host);

 protected:
  void CreateItems() override;
};

class CMenuSetting : public CSkinMenu {
 public:
  explicit CMenuSetting(CMenuHost& host);

 protected:
  void CreateItems() override;
};

}  // namespace vexlo::menus
