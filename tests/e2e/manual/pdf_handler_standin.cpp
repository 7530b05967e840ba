// Stands in for a PDF reader in the manual's tests: registered as the ".pdf" handler with
// the command line
//   manual_pdf_standin.exe RESULT_FILE "%1"
// it writes the path the shell gave it (UTF-8, no line end) to RESULT_FILE and ends.

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "scoped_handle.h"

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
  return bytes;
}

// The whole file is written under a temporary name and then renamed, so a reader never sees
// half of it.
bool WriteResult(const std::wstring& resultPath, const std::string& bytes) {
  const std::wstring partial = resultPath + L".partial";
  {
    const vexlo::win::UniqueHandle file(
        CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
      return false;
  }
  return MoveFileExW(partial.c_str(), resultPath.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return 2;
  int result = 2;
  if (count == 3) result = WriteResult(arguments[1], Utf8(arguments[2])) ? 0 : 1;
  LocalFree(arguments);
  return result;
}
