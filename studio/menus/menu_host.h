#pragma once
// What a popup menu needs from the window that opens it: the place to open at, the camera
// names, and the actions its items stand for.

#include <windows.h>

#include <string>
#include <vector>

namespace vexlo::menus {

enum class MenuKind { AddLayer, File, Setting };

// Item ids of the menus.
enum AddLayerItem : int { kAddText = 0, kAddImage = 1, kAddScreen = 2, kAddCameraLabel = 3, kAddArrow = 4,
                          kFirstCamera = 5 };
enum FileItem : int { kSave = 0, kSaveAs = 1, kOpen = 2, kNew = 3 };
enum SettingItem : int { kDesktopComposition = 0, kShowDesktop = 1 };

class CMenuHost {
 public:
  virtual ~CMenuHost() = default;
  virtual HWND MenuAnchor() const = 0;  // the window whose top-left corner places the menu
  virtual const std::vector<std::wstring>& MenuCameraNames() const = 0;
  // Runs the action of ITEM; TOGGLED is the item's toggle state after the press.
  virtual void OnMenuItem(MenuKind menu, int item, bool toggled) = 0;
  // The menu closed (an item ran, Escape, or it lost activation).
  virtual void OnMenuClosed(MenuKind menu) = 0;
};

}  // namespace vexlo::menus
