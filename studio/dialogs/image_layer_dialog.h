#pragma once
// CAddImageSkin: the image layer dialog. The user chooses a picture file; on OK the dialog
// reads its pixel size from the file's header (it decodes no pixels: the virtual camera
// does), places it from that size, and sends an ImageLayerInfo with AddImage through the
// command channel, then ends with IDOK. A file that is no picture the system reads, a
// picture over the size limit, a path the record cannot hold whole and a send the virtual
// camera does not take each get a message, and the dialog stays open.

#include <functional>
#include <string>

#include "afx.h"
#include "command_channel.h"
#include "image_edit.h"
#include "transparent_dlg.h"

class CAddImageSkin : public CTransparentDlg {
 public:
  CAddImageSkin(CWnd* pParentWnd, vexlo::CommandSender& sender);

  // Runs after an add the filter did not answer (the dialog says so and stays open).
  std::function<void()> m_onUnansweredAdd;

  const ImageLayerInfo& SentRecord() const { return m_sent; }
  int32_t NewLayerId() const { return m_newLayerId; }

  static constexpr RECT kCloseRect{360, 12, 360 + 15, 12 + 13};
  static constexpr RECT kOkRect{185, 86, 185 + 83, 86 + 23};
  static constexpr RECT kCancelRect{275, 86, 275 + 83, 86 + 23};
  static constexpr RECT kPathRect{58, 49, 58 + 238, 49 + 19};
  static constexpr RECT kBrowseRect{301, 49, 301 + 57, 49 + 19};
  static constexpr POINT kOffsetFromParent{250, 50};

  CImageWnd m_close;
  CImageWnd m_ok;
  CImageWnd m_cancel;
  CImageEdit m_pathField;  // inert until a file was chosen; editable after
  CImageWnd m_browse;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  int OnCreate(LPCREATESTRUCT create);
  LRESULT OnNcHitTest(CPoint point);
  void OnBrowseClicked();

 private:
  vexlo::CommandSender& m_sender;
  ImageLayerInfo m_sent{};
  int32_t m_newLayerId = -1;

  DECLARE_MESSAGE_MAP()
};

// A new image layer: on IDOK the filter added it; *newId and *record (when not null) are its
// id and record, for the main window's scene and layer list. An add that is not answered is
// reported by the dialog, which stays open; ON_UNANSWERED_ADD (when given) runs after each
// such add, so the caller can withdraw it from a filter that carries it out late.
INT_PTR RunImageLayerDialog(CWnd* parent, vexlo::CommandSender& sender, int32_t* newId,
                            ImageLayerInfo* record, std::function<void()> onUnansweredAdd = {});
