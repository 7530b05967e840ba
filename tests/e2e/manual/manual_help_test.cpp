// The Help button opens the user manual through the shell: with a stand-in PDF handler
// registered for ".pdf", a real click on Help must make the shell start that handler with the
// path of Manual\VexloStreaming.pdf beside the studio program, a real PDF file.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>

#include "child_process.h"
#include "machine_keys.h"
#include "scoped_handle.h"
#include "studio_input.h"
#include "studio_run.h"

using namespace vexlo::test;

namespace {

constexpr vexlo::MachineKey kSettingsKey = vexlo::kSettingsMachineKey;
constexpr POINT kHelpButton{240, 60};
constexpr wchar_t kManualRelativePath[] = L"\\Manual\\VexloStreaming.pdf";
constexpr wchar_t kStandinProgram[] = L"manual_pdf_standin.exe";
constexpr wchar_t kStandinClass[] = L"VexloManualTest.PdfFile";

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}

bool KeyExists(HKEY root, const wchar_t* path) {
  vexlo::win::UniqueRegistryKey key;
  return RegOpenKeyExW(root, path, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

bool SetDefaultValue(HKEY root, const std::wstring& path, const std::wstring& value) {
  vexlo::win::UniqueRegistryKey key;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Receive(), nullptr) !=
      ERROR_SUCCESS)
    return false;
  return RegSetValueExW(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring FromUtf8(const std::string& bytes) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The stand-in handler as the prefix's ".pdf" association for the life of the object: an
// association that was there before is kept aside and put back afterwards.
class StandinPdfAssociation {
 public:
  explicit StandinPdfAssociation(const std::wstring& resultFile) {
    if (KeyExists(HKEY_CLASSES_ROOT, L".pdf")) {
      vexlo::win::UniqueRegistryKey current, keep;
      keptAside_ = RegOpenKeyExW(HKEY_CLASSES_ROOT, L".pdf", 0, KEY_READ, current.Receive()) == ERROR_SUCCESS &&
                   RegCreateKeyExW(HKEY_CURRENT_USER, kKeepKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                   keep.Receive(), nullptr) == ERROR_SUCCESS &&
                   RegCopyTreeW(current.Get(), nullptr, keep.Get()) == ERROR_SUCCESS;
      if (!keptAside_ || RegDeleteTreeW(HKEY_CLASSES_ROOT, L".pdf") != ERROR_SUCCESS) return;
    }
    const std::wstring command =
        L"\"" + ProgramDirectory() + L"\\" + kStandinProgram + L"\" \"" + resultFile + L"\" \"%1\"";
    registered_ = SetDefaultValue(HKEY_CLASSES_ROOT, L".pdf", kStandinClass) &&
                  SetDefaultValue(HKEY_CLASSES_ROOT, std::wstring(kStandinClass) + L"\\shell\\open\\command", command);
  }
  ~StandinPdfAssociation() { Remove(); }
  StandinPdfAssociation(const StandinPdfAssociation&) = delete;
  StandinPdfAssociation& operator=(const StandinPdfAssociation&) = delete;

  bool Registered() const { return registered_; }

  void Remove() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kStandinClass);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".pdf");
    if (!keptAside_) return;
    vexlo::win::UniqueRegistryKey keep, restored;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKeepKey, 0, KEY_READ, keep.Receive()) == ERROR_SUCCESS &&
        RegCreateKeyExW(HKEY_CLASSES_ROOT, L".pdf", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, restored.Receive(),
                        nullptr) == ERROR_SUCCESS)
      RegCopyTreeW(keep.Get(), nullptr, restored.Get());
    keep.Reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, kKeepKey);
    keptAside_ = false;
  }

 private:
  static constexpr wchar_t kKeepKey[] = L"Software\\VexloTest\\ManualPdfAssociation";
  bool keptAside_ = false;
  bool registered_ = false;
};

class ManualHelp : public testing::Test {
 protected:
  SavedRegistryValue checkValue_{kSettingsKey, L"Have Check FME"};
  SavedRegistryValue currentProfile_{kSettingsKey, L"Current Profile"};
  std::wstring folder_ = TempFolder() + UniqueName(L"manualhelp");

  void SetUp() override {
    const DWORD one = 1;
    ASSERT_TRUE(WriteRegistryValue(kSettingsKey, L"Have Check FME", REG_DWORD, &one, sizeof one));
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    // A current profile that does not exist: the studio starts with an empty scene.
    const std::wstring start = Path(L"start.pro");
    ASSERT_TRUE(WriteRegistryValue(kSettingsKey, L"Current Profile", REG_SZ, start.c_str(),
                                   static_cast<DWORD>((start.size() + 1) * sizeof(wchar_t))));
  }
  void TearDown() override {
    for (const wchar_t* name : {L"start.pro", L"opened.txt"}) DeleteFileW(Path(name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring Path(const wchar_t* name) const { return folder_ + L"\\" + name; }
};

TEST_F(ManualHelp, TheManualIsAPdfBesideTheStudio) {
  const std::string bytes = ReadFileBytes(ProgramDirectory() + kManualRelativePath);
  ASSERT_GT(bytes.size(), 100000u) << "the manual with its pictures is missing or too small";
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

TEST_F(ManualHelp, HelpOpensTheManualThroughTheShellsPdfHandler) {
  const std::wstring result = Path(L"opened.txt");
  auto association = std::make_unique<StandinPdfAssociation>(result);
  ASSERT_TRUE(association->Registered());

  Process studio(ProgramDirectory() + L"\\" + kStudioProgram);
  ASSERT_TRUE(studio.Started());
  HWND window = WaitForMainWindow(studio.Id());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(window) != FALSE; }));
  WaitForInputIdle(studio.Handle(), 60000);
  EXPECT_FALSE(FileExists(result)) << "nothing was opened before Help was clicked";

  // A click that did not take (seen once on a loaded machine, right after the studio came up)
  // is repeated as a user would; a few tries at most.
  bool opened = false;
  for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
    ClickClient(window, kHelpButton.x, kHelpButton.y);
    WaitForInputIdle(studio.Handle(), 60000);
    opened = WaitUntil([&] { return FileExists(result); }, 30000);
  }
  ASSERT_TRUE(opened) << "the PDF handler was not started";

  const std::wstring openedPath = FromUtf8(ReadFileBytes(result));
  const std::wstring expected = ProgramDirectory() + kManualRelativePath;
  EXPECT_EQ(Lower(openedPath), Lower(expected));
  const std::string pdf = ReadFileBytes(openedPath);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << "the opened path is no PDF file";

  EXPECT_EQ(CloseStudio(studio, window), 0u);
  association->Remove();
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kStandinClass)) << "the stand-in association was left behind";
}

}  // namespace
