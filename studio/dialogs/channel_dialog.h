#pragma once
// CChannel: the channel settings dialog. The user picks Twitch, UStream or a custom RTMP
// server and enters its URL and stream key. OK stores them (stream keys protected) and hands
// the channel's URL and key to the main window's channel values; Cancel and the close box
// change nothing. A URL or key too long for its setting is refused with a message.

#include <string>

#include "afx.h"
#include "channel_rules.h"
#include "image_combo_box.h"
#include "image_edit.h"
#include "image_static2.h"
#include "transparent_dlg.h"

class CChannel : public CTransparentDlg {
 public:
  // VALUES: the main window's channel values; the dialog loads the stored ones into it on
  // opening and changes it on OK.
  CChannel(CWnd* pParentWnd, vexlo::dialogs::ChannelValues& values);

  // Shows CHANNEL's stored URL and key and sets which edits are enabled and which links
  // show. The channel box calls it when its selection changes.
  void SelectChannel(vexlo::dialogs::Channel channel);
  vexlo::dialogs::Channel SelectedChannel() const { return m_channel; }


  static constexpr RECT kCloseRect{360, 12, 360 + 15, 12 + 13};
  static constexpr RECT kTitleRect{10, 5, 10 + 150, 5 + 20};
  static constexpr RECT kServerLabelRect{15, 40, 15 + 160, 40 + 20};
  static constexpr RECT kChannelBoxRect{200, 45, 200 + 97, 45 + 20};
  static constexpr SIZE kChannelBox{97, 20};
  static constexpr RECT kUrlLabelRect{15, 70, 15 + 100, 70 + 20};
  static constexpr RECT kUrlHelpRect{220, 72, 220 + 170, 72 + 20};
  static constexpr RECT kUrlEditRect{28, 93, 28 + 330, 93 + 20};
  static constexpr RECT kKeyLabelRect{15, 109, 15 + 100, 109 + 20};
  static constexpr RECT kKeyHelpRect{208, 110, 208 + 170, 110 + 20};
  static constexpr RECT kKeyEditRect{28, 133, 28 + 330, 133 + 20};
  static constexpr RECT kOkRect{180, 162, 180 + 83, 162 + 23};
  static constexpr RECT kCancelRect{275, 162, 275 + 83, 162 + 23};
  static constexpr POINT kOffsetFromParent{250, 150};

  CImageWnd m_close;
  CImageStatic2 m_title;
  CImageStatic2 m_serverLabel;
  CImageComboBox2 m_channelBox;
  CImageStatic2 m_urlLabel;
  CImageStatic2 m_urlHelp;
  CImageEdit m_urlEdit;
  CImageStatic2 m_keyLabel;
  CImageStatic2 m_keyHelp;
  CImageEdit m_keyEdit;
  CImageWnd m_ok;
  CImageWnd m_cancel;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  int OnCreate(LPCREATESTRUCT create);
  LRESULT OnNcHitTest(CPoint point);
  LRESULT OnChannelChosen(WPARAM, LPARAM);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnUrlHelpClicked();
  void OnKeyHelpClicked();

 private:
  void LoadStoredValues();

  vexlo::dialogs::ChannelValues& m_values;
  vexlo::dialogs::Channel m_channel = vexlo::dialogs::Channel::Twitch;

  DECLARE_MESSAGE_MAP()
};

// Runs the channel dialog over PARENT. On IDOK VALUES holds the stored channel values and
// the new current URL and key. The caller disables its channel button before and enables it
// again after, whatever the result.
INT_PTR RunChannelDialog(CWnd* parent, vexlo::dialogs::ChannelValues& values);
