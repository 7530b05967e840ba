#include "export_encoder_profile.h"

#include "afx.h"
#include "profile_document.h"

using Microsoft::WRL::ComPtr;

namespace vexlo::exporting {

namespace {

// The message of a missing XML component, as the studio has always shown it.
constexpr wchar_t kNoXmlComponent[] = L"Error";

constexpr wchar_t kDialogTitle[] = L"Export FME Profile";
constexpr wchar_t kProposedName[] = L"FME";
constexpr wchar_t kExtension[] = L"xml";
constexpr wchar_t kFileTypes[] = L" (*.xml)|*.xml||";

void JoinApartment() {
  // RPC_E_CHANGED_MODE: the thread is in the multithreaded apartment already, where the
  // document works as well. Never left again: the thread keeps COM for its life.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

bool WriteProfile(IXMLDOMDocument* doc, const ExportChoice& choice, const std::wstring& path,
                  std::wstring* error) {
  const HRESULT hr = BuildProfileDocument(doc, EncoderProfileTree(choice));
  if (FAILED(hr)) {
    if (error) {
      wchar_t text[96];
      wsprintfW(text, L"The encoder profile could not be built (error 0x%08X)", unsigned(hr));
      *error = text;
    }
    return false;
  }
  return SaveDocumentReplacing(doc, path, error);
}

}  // namespace

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool ExportEncoderProfile(const ExportChoice& choice, const std::wstring& path,
                          std::wstring* error) {
  JoinApartment();
  const ComPtr<IXMLDOMDocument> doc = CreateProfileDocument();
  if (!doc) {
    if (error) *error = kNoXmlComponent;
    return false;
  }
  return WriteProfile(doc.Get(), choice, path, error);
}

ExportOutcome RunEncoderProfileExport(CWnd* owner, ExportChoice& choice) {
  JoinApartment();
  const ComPtr<IXMLDOMDocument> doc = CreateProfileDocument();
  if (!doc) {
    AfxMessageBox(kNoXmlComponent, MB_OK);
    return ExportOutcome::Failed;
  }
  choice.streamName = StreamNameForExport(choice.streamName);

  CFileDialog dialog(FALSE, kExtension, kProposedName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     kFileTypes, owner);
  dialog.SetTitle(kDialogTitle);
  const std::wstring folder = ProgramFolder();
  dialog.SetInitialFolder(folder.c_str());
  const INT_PTR answer = dialog.DoModal();
  if (answer == IDCANCEL) return ExportOutcome::Cancelled;
  if (answer != IDOK) {
    wchar_t text[160];
    wsprintfW(text, L"The save dialog could not be shown (error 0x%X). Nothing was exported.",
              unsigned(dialog.GetExtendedError()));
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return ExportOutcome::Failed;
  }

  std::wstring error;
  if (!WriteProfile(doc.Get(), choice, dialog.GetPathName(), &error)) {
    AfxMessageBox((L"The encoder profile was not exported.\n\n" + error).c_str(),
                  MB_OK | MB_ICONERROR);
    return ExportOutcome::Failed;
  }
  return ExportOutcome::Saved;
}

}  // namespace vexlo::exporting
