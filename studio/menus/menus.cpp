#include "menus.h"

#include <algorithm>

#include "resource.h"
#include "skin_ids.h"
#include "zelt.h"

namespace vexlo::menus {

std::wstring ShownCameraName(const std::wstring& name) { return name.substr(0, std::min(name.size(), kCameraNameShown)); }

SIZE AddLayerMenuSize(size_t cameraCount) {
  // Never shorter than the fixed items: "Camera" ends 100 pixels down.
  return {170, std::max<LONG>(static_cast<LONG>(27 * cameraCount + 72), kFixedItemsHeight)};
}

CMenuAddRes::CMenuAddRes(CMenuHost& host) : CSkinMenu(IDD_MENU_ADD_RES, MenuKind::AddLayer, host, kAddLayerMenuOffset) {}

void CMenuAddRes::CreateItems() {
  const std::vector<std::wstring>& cameras = CameraNames();
  const SIZE size = AddLayerMenuSize(cameras.size());
  SetMenuSize(size.cx, size.cy);
  AddItem(kAddText, L"Text", -1, 0, 0, 63, 22);
  AddItem(kAddImage, L"Image", -1, 0, 26, 63, 22);
  AddItem(kAddScreen, L"Screen", -1, 0, 52, 63, 22);
  AddItem(kAddCameraLabel, L"Camera", -1, 0, 78, 63, 22)->SetDisabled(!cameras.empty());
  AddMark(kAddArrow, IDB_POPUP_ARROW, 57, 85, 6, 7);
  for (size_t i = 0; i < cameras.size(); ++i) {
    const std::wstring shown = ShownCameraName(cameras[i]);
    AddItem(kFirstCamera + static_cast<int>(i), shown.c_str(), static_cast<int>(shown.size()), 68,
            70 + 26 * static_cast<float>(i), 100, 22);
  }
}

CMenuFile::CMenuFile(CMenuHost& host) : CSkinMenu(IDD_MENU_FILE, MenuKind::File, host, kFileMenuOffset) {}

void CMenuFile::CreateItems() {
  SetMenuSize(150, 94);
  AddItem(kSave, L"Save", -1, 0, 0, 63, 22);
  AddItem(kSaveAs, L"Save as", -1, 0, 26, 63, 22);
  AddItem(kOpen, L"Open", -1, 0, 52, 63, 22);
  AddItem(kNew, L"New", -1, 0, 78, 63, 22);
}

CMenuSetting::CMenuSetting(CMenuHost& host)
    : CSkinMenu(IDD_MENU_SETTING, MenuKind::Setting, host, kSettingMenuOffset) {}

void CMenuSetting::CreateItems() {
  SetMenuSize(250, 54);
  AddItem(kDesktopComposition, L"Disable Windows Areo", -1, 0, 0, 150, 22, 11, IDB_POPUP_CHECK, 20, 3);
  // The items are made at every opening: the caption says what the item switches to now.
  AddItem(kShowDesktop, sg_ProcStats.ShowDesktop != 0 ? L"Show game  Ctrl+Shift+D" : L"Show desktop  Ctrl+Shift+D",
          -1, 0, 26, 150, 22, 11, 0, 20, 3);
}

}  // namespace vexlo::menus
