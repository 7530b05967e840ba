#pragma once
// Dialogs made from the program's dialog templates, run modally (DoModal) or modeless
// (Create). Both run through the framework's own message loop, so PreTranslateMessage
// sees every message of the dialog and its controls.

#include "afx_wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Creates the dialog, disables its owner, runs it until EndDialog and destroys it;
  // returns EndDialog's result, or -1 when the dialog could not be created.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless; 0 takes the template given to the constructor.
  BOOL Create(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
  // Runs the message loop until EndDialog, also for a dialog made with Create.
  INT_PTR RunModalLoop();
  // Ends the modal loop with nResult; a modeless dialog outside a loop is hidden.
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();  // fills the controls (UpdateData(FALSE)); TRUE: default focus
  virtual void OnOK();          // IDOK: reads the controls, ends with IDOK
  virtual void OnCancel();      // IDCANCEL (also Escape and the close box): ends with IDCANCEL
  BOOL PreTranslateMessage(MSG* pMsg) override;  // dialog keyboard navigation

 protected:
  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 private:
  LRESULT HandleInitDialog(WPARAM, LPARAM);
  HWND OwnerWindow() const;
  bool m_bInModalLoop = false;
  bool m_bEndRequested = false;
  INT_PTR m_nModalResult = -1;

  DECLARE_MESSAGE_MAP()
};

// The framework's extended dialog; the studio's dialogs derive from it.
class CDialogEx : public CDialog {
 public:
  using CDialog::CDialog;

  DECLARE_MESSAGE_MAP()
};
