#pragma once
// The system's open/save file dialogs and colour dialog, run modally.

#include <windows.h>

#include <commdlg.h>

#include <string>

#include "afx_wnd.h"

// "Profiles (*.pro)|*.pro|All|*.*||" -> "Profiles (*.pro)\0*.pro\0All\0*.*\0" (the string's own
// terminator makes the closing double zero). Empty or null gives an empty string: no filter.
std::wstring AfxFilterToMultiString(LPCWSTR filter);

class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCWSTR defaultExt = nullptr, LPCWSTR fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
              CWnd* pParentWnd = nullptr);
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  void SetTitle(LPCWSTR title);
  void SetInitialFolder(LPCWSTR folder);
  // IDOK, IDCANCEL when the user cancelled, or -1 when the dialog failed (a bad setup, a
  // name longer than the buffer, no memory): GetExtendedError then tells which.
  INT_PTR DoModal();
  DWORD GetExtendedError() const { return m_extendedError; }
  std::wstring GetPathName() const { return m_fileName; }

  OPENFILENAMEW m_ofn{};  // further fields may be set before DoModal

 private:
  BOOL m_bOpen;
  DWORD m_extendedError = 0;
  wchar_t m_fileName[MAX_PATH] = {};
  std::wstring m_defaultExt, m_filter, m_title, m_folder;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* pParentWnd = nullptr);
  CColorDialog(const CColorDialog&) = delete;
  CColorDialog& operator=(const CColorDialog&) = delete;

  INT_PTR DoModal();  // IDOK or IDCANCEL
  COLORREF GetColor() const { return m_cc.rgbResult; }

  CHOOSECOLORW m_cc{};

 private:
  COLORREF m_customColors[16] = {};
};
