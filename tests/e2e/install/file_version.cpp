#include "file_version.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vexlo::test {

namespace {

std::wstring QueryString(const std::vector<BYTE>& block, const wchar_t* translation,
                         const wchar_t* name, bool* found = nullptr) {
  wchar_t query[128];
  swprintf(query, 128, L"\\StringFileInfo\\%ls\\%ls", translation, name);
  void* value = nullptr;
  UINT chars = 0;
  const bool ok = VerQueryValueW(block.data(), query, &value, &chars) && value != nullptr;
  if (found) *found = ok;
  if (!ok || chars == 0) return std::wstring();
  std::wstring text(static_cast<const wchar_t*>(value), chars);
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

}  // namespace

std::optional<FileVersion> ReadFileVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return std::nullopt;

  FileVersion result;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
      fixed == nullptr || fixedSize < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  result.fileVersion[0] = HIWORD(fixed->dwFileVersionMS);
  result.fileVersion[1] = LOWORD(fixed->dwFileVersionMS);
  result.fileVersion[2] = HIWORD(fixed->dwFileVersionLS);
  result.fileVersion[3] = LOWORD(fixed->dwFileVersionLS);
  result.productVersion[0] = HIWORD(fixed->dwProductVersionMS);
  result.productVersion[1] = LOWORD(fixed->dwProductVersionMS);
  result.productVersion[2] = HIWORD(fixed->dwProductVersionLS);
  result.productVersion[3] = LOWORD(fixed->dwProductVersionLS);
  result.fileType = fixed->dwFileType;

  struct Translation {
    WORD language;
    WORD codePage;
  }* translations = nullptr;
  UINT translationBytes = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translations), &translationBytes) ||
      translations == nullptr || translationBytes < sizeof(Translation)) {
    return std::nullopt;
  }
  wchar_t key[16];
  swprintf(key, 16, L"%04x%04x", translations[0].language, translations[0].codePage);
  result.productName = QueryString(block, key, L"ProductName");
  result.fileDescription = QueryString(block, key, L"FileDescription");
  result.fileVersionText = QueryString(block, key, L"FileVersion");
  result.productVersionText = QueryString(block, key, L"ProductVersion");
  result.legalCopyright = QueryString(block, key, L"LegalCopyright");
  result.originalFilename = QueryString(block, key, L"OriginalFilename");
  QueryString(block, key, L"OLESelfRegister", &result.selfRegistering);
  return result;
}

WORD ReadPeMachine(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  IMAGE_DOS_HEADER dos{};
  DWORD signature = 0;
  IMAGE_FILE_HEADER header{};
  if (!file.read(reinterpret_cast<char*>(&dos), sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
      dos.e_lfanew <= 0) {
    return 0;
  }
  file.seekg(dos.e_lfanew);
  if (!file.read(reinterpret_cast<char*>(&signature), sizeof signature) ||
      signature != IMAGE_NT_SIGNATURE ||
      !file.read(reinterpret_cast<char*>(&header), sizeof header)) {
    return 0;
  }
  return header.Machine;
}

}  // namespace vexlo::test
