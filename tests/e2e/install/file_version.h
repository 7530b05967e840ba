#pragma once
// What a binary says about itself: its version resource and the machine it was built for.

#include <windows.h>

#include <optional>
#include <string>

namespace vexlo::test {

struct FileVersion {
  // The fixed part: four 16-bit numbers each.
  WORD fileVersion[4] = {};
  WORD productVersion[4] = {};
  DWORD fileType = 0;  // VFT_APP, VFT_DLL
  // The strings of the first translation.
  std::wstring productName;
  std::wstring fileDescription;
  std::wstring fileVersionText;
  std::wstring productVersionText;
  std::wstring legalCopyright;
  std::wstring originalFilename;
  bool selfRegistering = false;  // carries "OLESelfRegister"
};

// Reads the version resource of PATH through GetFileVersionInfo; nothing when the file has
// none or cannot be read.
std::optional<FileVersion> ReadFileVersion(const std::wstring& path);

// IMAGE_FILE_MACHINE_I386 or IMAGE_FILE_MACHINE_AMD64 from the PE header; 0 when PATH is
// not a PE file.
WORD ReadPeMachine(const std::wstring& path);

}  // namespace vexlo::test
