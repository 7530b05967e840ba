#pragma once
// CSkinMenu: the base of the popup menus. A small modal dialog drawn as a layered window
// from its windowless items; it closes as soon as an item was chosen, Escape was pressed,
// or it lost activation. The chosen item's action runs with the menu hidden, and the menu
// takes no second choice and does not close under the action while it runs (an action may
// run a modal dialog, which takes the activation away).

#include <memory>
#include <vector>

#include "afx.h"
#include "image_button.h"
#include "menu_host.h"

namespace vexlo::menus {

class CSkinMenu : public CDialogEx {
 public:
  CSkinMenu(UINT templateId, MenuKind kind, CMenuHost& host, POINT offsetFromAnchor);
  ~CSkinMenu() override;

  MenuKind Kind() const { return m_kind; }
  SIZE MenuSize() const { return m_size; }
  const std::vector<std::unique_ptr<CImageButton>>& Items() const { return m_items; }

 protected:
  // Makes the items (they are made anew at every opening) and sets m_size.
  virtual void CreateItems() = 0;
  // An item with the popup item images stretched to its rectangle.
  CImageButton* AddItem(int id, const wchar_t* caption, int captionLength, float x, float y, float width,
                        float height, float fontSize = 12, UINT toggleImage = 0, float captionX = -1,
                        float captionY = -1);
  // The arrow mark beside "Camera": one image in every state, never taking the mouse.
  CImageButton* AddMark(int id, UINT image, float x, float y, float width, float height);
  void SetMenuSize(int width, int height) { m_size = {width, height}; }
  const std::vector<std::wstring>& CameraNames() const { return m_host.MenuCameraNames(); }
  virtual Gdiplus::SmoothingMode Smoothing() const { return Gdiplus::SmoothingModeNone; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;

 private:
  void Compose();
  void OnItemClicked(int item);
  void Close();
  // Gives the activation back to the main window as the menu closes.
  void HandActivationBack();
  // An activation of one of the studio's own windows that no click caused.
  bool IsLateOwnerActivation(HWND activated) const;
  static constexpr UINT kTakeActivationBack = WM_APP + 0x51;

  MenuKind m_kind;
  CMenuHost& m_host;
  POINT m_offset;
  SIZE m_size{0, 0};
  std::vector<std::unique_ptr<CImageButton>> m_items;
  CWindowlessHost m_order;  // the order rule of the items
  BLENDFUNCTION m_blend = CLayeredSurface::PerPixelAlphaBlend();
  CLeaveTracker m_leave;
  bool m_acting = false;
  bool m_closed = false;
};

}  // namespace vexlo::menus
