#include "afx_common_dialogs.h"

#include "afx_app.h"

namespace {

HWND DialogOwner(CWnd* parent) {
  if (parent != nullptr) return parent->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

void CopyName(wchar_t (&target)[MAX_PATH], LPCWSTR source) {
  if (source != nullptr) lstrcpynW(target, source, MAX_PATH);
}

}  // namespace

std::wstring AfxFilterToMultiString(LPCWSTR filter) {
  std::wstring pairs(filter != nullptr ? filter : L"");
  while (!pairs.empty() && pairs.back() == L'|') pairs.pop_back();
  if (pairs.empty()) return pairs;
  for (wchar_t& c : pairs) {
    if (c == L'|') c = L'\0';
  }
  pairs.push_back(L'\0');
  return pairs;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR defaultExt, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog),
      m_defaultExt(defaultExt ? defaultExt : L""),
      m_filter(AfxFilterToMultiString(filter)) {
  CopyName(m_fileName, fileName);
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.hwndOwner = DialogOwner(pParentWnd);
  m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
  m_ofn.lpstrFile = m_fileName;
  m_ofn.nMaxFile = MAX_PATH;
  m_ofn.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
  m_ofn.Flags = flags | OFN_EXPLORER;
}

void CFileDialog::SetTitle(LPCWSTR title) {
  m_title = title ? title : L"";
  m_ofn.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
}

void CFileDialog::SetInitialFolder(LPCWSTR folder) {
  m_folder = folder ? folder : L"";
  m_ofn.lpstrInitialDir = m_folder.empty() ? nullptr : m_folder.c_str();
}

INT_PTR CFileDialog::DoModal() {
  const BOOL ok = m_bOpen ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
  m_extendedError = ok ? 0 : ::CommDlgExtendedError();
  if (ok) return IDOK;
  return m_extendedError == 0 ? IDCANCEL : -1;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* pParentWnd) {
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.hwndOwner = DialogOwner(pParentWnd);
  m_cc.rgbResult = initial;
  m_cc.lpCustColors = m_customColors;
  m_cc.Flags = flags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() { return ::ChooseColorW(&m_cc) ? IDOK : IDCANCEL; }
