#include "profile_document.h"

#include <string_view>

using Microsoft::WRL::ComPtr;

namespace vexlo::exporting {

namespace {

// A BSTR owned for one call.
class Bstr {
 public:
  explicit Bstr(std::wstring_view text)
      : value_(SysAllocStringLen(text.data(), UINT(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  BSTR value_;
};

HRESULT AppendElement(IXMLDOMDocument* doc, IXMLDOMNode* parent, const ProfileElement& element) {
  Bstr name(element.name);
  if (!name) return E_OUTOFMEMORY;
  ComPtr<IXMLDOMElement> created;
  HRESULT hr = doc->createElement(name.Get(), &created);
  if (FAILED(hr) || !created) return FAILED(hr) ? hr : E_FAIL;
  if (!element.text.empty()) {
    Bstr text(element.text);
    if (!text) return E_OUTOFMEMORY;
    if (FAILED(hr = created->put_text(text.Get()))) return hr;
  }
  ComPtr<IXMLDOMNode> appended;
  hr = parent->appendChild(created.Get(), &appended);
  if (FAILED(hr) || !appended) return FAILED(hr) ? hr : E_FAIL;
  for (const ProfileElement& child : element.children) {
    if (FAILED(hr = AppendElement(doc, appended.Get(), child))) return hr;
  }
  return S_OK;
}

std::wstring SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text ? text : L"", length);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  wchar_t code_text[32];
  wsprintfW(code_text, L"error 0x%08X", unsigned(code));
  return message.empty() ? std::wstring(code_text) : message + L" (" + code_text + L")";
}

void Report(std::wstring* error, const std::wstring& what, DWORD code) {
  if (error) *error = what + L": " + SystemMessage(code);
}

// The folder part of PATH, its last separator included; "." when it has none.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".\\") : path.substr(0, slash + 1);
}

// A temporary file that is removed again unless it was kept.
class TemporaryFile {
 public:
  // Creates an empty file with a unique name in FOLDER.
  explicit TemporaryFile(const std::wstring& folder) {
    wchar_t name[MAX_PATH + 16] = {};
    if (folder.size() < MAX_PATH - 14 && GetTempFileNameW(folder.c_str(), L"fme", 0, name) != 0)
      path_ = name;
    else
      error_ = GetLastError();
  }
  ~TemporaryFile() {
    if (!path_.empty() && !kept_) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Made() const { return !path_.empty(); }
  DWORD Error() const { return error_; }
  const std::wstring& Path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::wstring path_;
  DWORD error_ = 0;
  bool kept_ = false;
};

}  // namespace

ComPtr<IXMLDOMDocument> CreateProfileDocument() {
  ComPtr<IXMLDOMDocument> doc;
  // MinGW's header gives these interfaces no compile-time identifiers: name them.
  if (FAILED(CoCreateInstance(kDomDocument30Clsid, nullptr,
                              CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(doc.ReleaseAndGetAddressOf()))))
    return nullptr;
  return doc;
}

HRESULT BuildProfileDocument(IXMLDOMDocument* doc, const ProfileElement& root) {
  if (!doc) return E_POINTER;
  Bstr target(kDeclarationTarget);
  Bstr data(kDeclarationData);
  if (!target || !data) return E_OUTOFMEMORY;
  ComPtr<IXMLDOMProcessingInstruction> declaration;
  HRESULT hr = doc->createProcessingInstruction(target.Get(), data.Get(), &declaration);
  if (FAILED(hr) || !declaration) return FAILED(hr) ? hr : E_FAIL;
  ComPtr<IXMLDOMNode> appended;
  if (FAILED(hr = doc->appendChild(declaration.Get(), &appended))) return hr;
  return AppendElement(doc, doc, root);  // the document is the root's parent node
}

bool SaveDocumentReplacing(IXMLDOMDocument* doc, const std::wstring& path, std::wstring* error) {
  if (!doc || path.empty()) {
    if (error) *error = L"No document or no file name to save it to";
    return false;
  }
  // A read-only profile is one the user protected. Windows refuses to replace it anyway;
  // Wine would not, so the rule is kept here the same for both.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    Report(error, L"Cannot replace the read-only file " + path, ERROR_ACCESS_DENIED);
    return false;
  }
  TemporaryFile temporary(FolderOf(path));
  if (!temporary.Made()) {
    Report(error, L"Cannot write into the folder of " + path, temporary.Error());
    return false;
  }
  VARIANT destination;
  VariantInit(&destination);
  destination.vt = VT_BSTR;
  destination.bstrVal = SysAllocString(temporary.Path().c_str());
  const HRESULT hr = destination.bstrVal ? doc->save(destination) : E_OUTOFMEMORY;
  VariantClear(&destination);
  if (FAILED(hr)) {
    Report(error, L"Cannot save the profile as " + temporary.Path(), DWORD(hr));
    return false;
  }
  if (!MoveFileExW(temporary.Path().c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Report(error, L"Cannot replace " + path, GetLastError());
    return false;
  }
  temporary.Keep();
  return true;
}

}  // namespace vexlo::exporting
