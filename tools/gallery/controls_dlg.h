#pragma once
// The input-control gallery: the edit field, both combo boxes with the font list's thumb and
// arrows, and the layer list, in one skinned layered dialog that logs what they do.

#include <memory>

#include "gallery_dlg.h"
#include "image_combo_box.h"
#include "image_edit.h"
#include "image_scroll_bar.h"
#include "image_scroll_list.h"

class CControlsDlg : public CLoggedDlg {
 public:
  CControlsDlg();

  static constexpr int kRemoveButton = 5;
  static constexpr POINT kPlace{20, 20};

 protected:
  const char* Name() const override { return "controls"; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Compose() override;
  void DrawOverlay(Gdiplus::Graphics& graphics) override;
  int OnCreate(LPCREATESTRUCT create);
  LRESULT OnSkinClick(WPARAM id, LPARAM);
  LRESULT OnSelChange(WPARAM, LPARAM);
  LRESULT OnLayerSelected(WPARAM, LPARAM);
  LRESULT OnLayerOpen(WPARAM, LPARAM);
  LRESULT OnLayerMoved(WPARAM target, LPARAM moved);
  LRESULT OnLayerVisibility(WPARAM id, LPARAM visible);
  void OnProbe();
  void OnBelow();
  void OnArrow(UINT id);
  void OnClose();

 private:
  void LogState();
  void LogRows(const char* event);

  CImageEdit m_edit;
  CImageComboBox m_font;
  CImageComboBox2 m_size;
  CImageScrollBar m_thumb;
  CImageWnd m_up, m_down;
  CImageWnd m_probe, m_below, m_close;
  CImageScrollList* m_pList = nullptr;
  vexlo::SceneList m_rows;

  DECLARE_MESSAGE_MAP()
};
