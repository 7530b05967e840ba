#pragma once
// CAddTexSkintDlg: the text layer dialog, for a new text layer or an existing one. On OK it
// sends the finished TextLayerInfo through the command channel (AddText or UpdateText) and
// ends with IDOK; when the virtual camera cannot take it the user is told so and the dialog
// stays open. The main window opens it with one of the two calls at the end of this file.

#include <functional>
#include <string>
#include <vector>

#include "afx.h"
#include "command_channel.h"
#include "image_check_box.h"
#include "image_combo_box.h"
#include "image_edit.h"
#include "image_radio.h"
#include "image_scroll_bar.h"
#include "scene_records.h"
#include "text_record_rules.h"
#include "transparent_dlg.h"

class CAddTexSkintDlg : public CTransparentDlg {
 public:
  // FONTFAMILIES: the start-up's family list; the dialog offers the first 15 that fit.
  CAddTexSkintDlg(CWnd* pParentWnd, vexlo::CommandSender& sender,
                  const std::vector<std::wstring>& fontFamilies);

  // Cleared by the opener for an existing layer, which then sets m_nLayerId and m_pScene.
  bool m_bNewLayer = true;
  int32_t m_nLayerId = 0;
  vexlo::SceneList* m_pScene = nullptr;
  // Runs after an add the filter did not answer (the dialog says so and stays open).
  std::function<void()> m_onUnansweredAdd;
  // The colour of the next layer: "Current TxtColor" at construction, then the chooser's.
  COLORREF m_colour;

  // After IDOK: the record as sent (for a new layer with the id the filter gave it).
  const TextLayerInfo& SentRecord() const { return m_sent; }
  int32_t NewLayerId() const { return m_newLayerId; }

  // The font list's names: the first 15 of the family list that the record can hold.
  std::vector<std::wstring> m_fontItems;
  // What the dialog's controls hold now.
  vexlo::dialogs::TextDialogValues CurrentValues() const;

  // Where the controls sit in the client area.
  static constexpr RECT kTextRect{59, 49, 59 + 300, 49 + 19};
  static constexpr RECT kFontRect{59, 81, 59 + 107, 81 + 19};
  static constexpr SIZE kFontBox{110, 19};
  static constexpr RECT kSizeRect{209, 81, 209 + 40, 81 + 15};
  static constexpr SIZE kSizeBox{46, 19};
  static constexpr RECT kColourRect{313, 81, 313 + 46, 81 + 19};
  static constexpr RECT kMarqueeRect{27, 135, 27 + 14, 135 + 14};
  static constexpr RECT kSlowRect{54, 154, 54 + 73, 154 + 15};
  static constexpr RECT kMiddleRect{165, 154, 165 + 73, 154 + 15};
  static constexpr RECT kFastRect{273, 154, 273 + 73, 154 + 15};
  static constexpr RECT kCloseRect{360, 12, 360 + 15, 12 + 13};
  static constexpr RECT kOkRect{186, 194, 186 + 83, 194 + 23};
  static constexpr RECT kCancelRect{276, 194, 276 + 83, 194 + 23};
  static constexpr RECT kThumbRect{168, 110, 168 + 11, 110 + 28};
  static constexpr RECT kUpRect{168, 99, 168 + 11, 99 + 11};
  static constexpr RECT kDownRect{168, 185, 168 + 11, 185 + 11};
  static constexpr int kThumbStep = 5;
  static constexpr POINT kOffsetFromParent{250, 150};

  CImageEdit m_textField;
  CImageComboBox m_fontBox;
  CImageComboBox2 m_sizeBox;
  CImageWnd m_colourButton;
  CImageCheckBox2 m_marquee;
  CImageRadio m_slow;
  CImageRadio m_middle;
  CImageRadio m_fast;
  CImageWnd m_close;
  CImageWnd m_ok;
  CImageWnd m_cancel;
  CImageScrollBar m_scrollThumb;
  CImageWnd m_listUp;
  CImageWnd m_listDown;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DrawOverlay(Gdiplus::Graphics& graphics) override;
  int OnCreate(LPCREATESTRUCT create);
  LRESULT OnNcHitTest(CPoint point);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnMarqueeClicked();
  void OnColourClicked();
  void OnListUp();
  void OnListDown();

 private:
  void ShowLayer(const TextLayerInfo& record);
  void EnableSpeedRadios(bool enable);
  void MoveFontThumb(int pixels);
  void HideFontListHelpers();
  vexlo::LayerRecord* FindLayer() const;

  vexlo::CommandSender& m_sender;
  TextLayerInfo m_sent{};
  int32_t m_newLayerId = -1;

  DECLARE_MESSAGE_MAP()
};

// A new text layer: on IDOK the filter added it; *newId and *record (when not null) are its
// id and record, for the main window's scene and layer list. An add that is not answered is
// reported by the dialog, which stays open; ON_UNANSWERED_ADD (when given) runs after each
// such add, so the caller can withdraw it from a filter that carries it out late.
INT_PTR RunAddTextLayerDialog(CWnd* parent, vexlo::CommandSender& sender,
                              const std::vector<std::wstring>& fontFamilies, int32_t* newId,
                              TextLayerInfo* record,
                              std::function<void()> onUnansweredAdd = {});
// An existing text layer of SCENE: on IDOK its record in SCENE holds what was sent with
// UpdateText. IDOK without a send when SCENE has no text layer with that id.
INT_PTR RunEditTextLayerDialog(CWnd* parent, vexlo::CommandSender& sender,
                               const std::vector<std::wstring>& fontFamilies,
                               vexlo::SceneList& scene, int32_t layerId);
