#pragma once
// CNoticeDlg: the studio's skinned message. A title, a heading, a few lines of text and two
// buttons: one that offers an action and "Continue". It opens centred on the primary screen,
// where the main window opens too, and shows in the task bar.
//
//   CNoticeDlg notice({L"Vexlo Streaming", L"Heading", L"Text ...", L"Download page"}, owner);
//   if (notice.DoModal() == CNoticeDlg::kActionChosen) OpenThePage();
//
// Escape, Enter and "Continue" answer kContinued. The texts are drawn into the picture and
// kept in hidden labels too, so they can be read without looking at the picture.

#include <memory>
#include <string>

#include "image_wnd.h"
#include "transparent_dlg.h"

struct NoticeTexts {
  std::wstring title;
  std::wstring heading;
  std::wstring text;    // wrapped to the dialog's width
  std::wstring action;  // the caption of the action button
};

class CNoticeDlg : public CTransparentDlg {
 public:
  explicit CNoticeDlg(NoticeTexts texts, CWnd* pParentWnd = nullptr);

  static constexpr INT_PTR kActionChosen = IDYES;
  static constexpr INT_PTR kContinued = IDCANCEL;

  // Where things are, in the dialog's pixels (background 355, 387 x 190).
  static constexpr RECT kTitleRect{20, 7, 20 + 300, 7 + 24};
  static constexpr RECT kHeadingRect{14, 46, 14 + 363, 46 + 22};
  static constexpr RECT kTextRect{14, 72, 14 + 360, 72 + 80};
  static constexpr RECT kActionRect{150, 162, 150 + 120, 162 + 23};
  static constexpr RECT kContinueRect{278, 162, 278 + 95, 162 + 23};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { EndDialog(static_cast<int>(kContinued)); }
  void OnCancel() override { EndDialog(static_cast<int>(kContinued)); }
  void DoDataExchange(CDataExchange* pDX) override;
  int OnCreate(LPCREATESTRUCT create);
  void OnAction() { EndDialog(static_cast<int>(kActionChosen)); }
  void DrawOverlay(Gdiplus::Graphics& graphics) override;

 private:
  NoticeTexts m_texts;
  CImageWnd m_action;
  CImageWnd m_continue;

  DECLARE_MESSAGE_MAP()
};
