#pragma once
// CNoticeDlg: the studio's skinned message. A title, a heading, a few lines of text and two
// buttons: one that offers an action and "Continue". It opens centred on the primary screen,
// where the main window opens too, and shows in the task bar.
//
//   CNoticeDlg notice({L"Vexlo Streaming", L"Heading", L"Text ...", L"Download page"});
//   if (notice.DoModal() == CNoticeDlg::kActionChosen) OpenThePage();
//
// Escape, Enter and "Continue" answer kContinued. The texts are also the window texts of the
// labels, so they can be read without looking at the picture.

#include <memory>
#include <string>

#include "image_static2.h"
#include "transparent_dlg.h"

struct NoticeTexts {
  std::wstring title;
  std::wstring heading;
  std::wstring text;     // at most 259 characters; wrapped to the dialog's width
  std::wstring action;   // the caption of the action button
};

class CNoticeDlg : public CTransparentDlg {
 public:
  explicit CNoticeDlg(NoticeTexts texts, CWnd* pParentWnd = nullptr);

  static constexpr INT_PTR kActionChosen = IDYES;
  static constexpr INT_PTR kContinued = IDCANCEL;
  static constexpr int kActionButtonId = 1;
  static constexpr int kContinueButtonId = 2;

  // Where things are, in the dialog's pixels (background 355, 387 x 190).
  static constexpr RECT kTitleRect{18, 5, 18 + 300, 5 + 24};
  static constexpr RECT kHeadingRect{12, 44, 12 + 363, 44 + 22};
  static constexpr RECT kTextRect{12, 70, 12 + 363, 70 + 82};
  static constexpr RECT kActionRect{150, 162, 150 + 120, 162 + 23};
  static constexpr RECT kContinueRect{278, 162, 278 + 95, 162 + 23};

  CImageStatic2 m_title;
  CImageStatic2 m_heading;
  CImageStatic2 m_text;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override { EndDialog(static_cast<int>(kContinued)); }
  void OnCancel() override { EndDialog(static_cast<int>(kContinued)); }
  int OnCreate(LPCREATESTRUCT create);
  LRESULT OnSkinClick(WPARAM id, LPARAM);

 private:
  void AddButton(int id, const std::wstring& caption, const RECT& rect);

  NoticeTexts m_texts;

  DECLARE_MESSAGE_MAP()
};
