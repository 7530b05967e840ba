// The product's life on a PC through its installer, in a Wine prefix of this test's own that
// install_flow.sh makes fresh for every run: an older release installed into a folder of
// the user's choice, the current release installed over it in place, the files, shortcut,
// uninstall entry and filter registrations it leaves, capture programs that find the camera
// and receive a scene sent to it, and the uninstaller, which leaves the user's scenes.
//
// The cases run in the order written, each on the machine the one before left.
//
// install_flow.sh passes (as environment variables): VEXLO_INSTALLER and
// VEXLO_INSTALLER_PREVIOUS (the two setup programs), VEXLO_SHIPPED_BIN (the i686 build's
// bin folder) and VEXLO_RUNS_32BIT ("1" where 32-bit programs run here).

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "capture_device.h"
#include "child_process.h"
#include "command_channel.h"
#include "file_version.h"
#include "hosted_camera.h"
#include "filter_ids.h"
#include "layer_records.h"
#include "registry_key.h"
#include "scoped_handle.h"
#include "zelt.h"

using namespace vexlo;
using namespace vexlo::test;
using Microsoft::WRL::ComPtr;
namespace fs = std::filesystem;

namespace {

// A folder of the user's choice, with a space in it as Program Files has.
const std::wstring kInstallDir = L"C:\\Vexlo Test\\Studio";
const std::wstring kUninstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VexloStreaming";
const std::wstring kSceneName = L"My scene.pro";
// An empty scene, as the studio saves it: a layer count of 0.
const std::string kSceneBytes(4, '\0');

constexpr DWORD kInstallTimeoutMs = 180000;

std::wstring Env(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD n = GetEnvironmentVariableW(name, value, 1024);
  return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}
bool Runs32BitPrograms() { return Env(L"VEXLO_RUNS_32BIT") == L"1"; }
constexpr const char* kNo32Bit =
    "this machine runs no 32-bit programs: the 32-bit filters cannot be registered or used";

// Where 32-bit programs do not run, the installer cannot run the 32-bit regsvr32: it goes
// on and says so with its exit code.
DWORD ExpectedInstallExit() { return Runs32BitPrograms() ? 0 : 3; }

// Runs a command line to its end; its exit code, or STILL_ACTIVE (after killing it) when it
// has not ended within the time-out.
DWORD RunToEnd(std::wstring commandLine, DWORD timeoutMs) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    ADD_FAILURE() << "cannot start: " << testing::PrintToString(commandLine) << ", error "
                  << GetLastError();
    return static_cast<DWORD>(-1);
  }
  win::UniqueHandle process(info.hProcess);
  win::UniqueHandle thread(info.hThread);
  if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 1);
    return STILL_ACTIVE;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

// Waits for a condition with a generous bound, checking every 100 ms.
template <class Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(100);
  }
  return true;
}

std::optional<std::wstring> ReadString(HKEY root, const std::wstring& path, const wchar_t* name,
                                       REGSAM view) {
  win::UniqueRegistryKey key = win::OpenRegistryKey(root, path.c_str(), KEY_READ | view);
  if (!key.IsValid()) return std::nullopt;
  wchar_t value[1024];
  DWORD bytes = sizeof value - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  value[bytes / sizeof(wchar_t)] = L'\0';
  return std::wstring(value);
}

std::optional<DWORD> ReadDword(HKEY root, const std::wstring& path, const wchar_t* name,
                               REGSAM view) {
  win::UniqueRegistryKey key = win::OpenRegistryKey(root, path.c_str(), KEY_READ | view);
  if (!key.IsValid()) return std::nullopt;
  DWORD value = 0;
  DWORD bytes = sizeof value;
  DWORD type = 0;
  if (RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_DWORD) {
    return std::nullopt;
  }
  return value;
}

bool KeyExists(const std::wstring& path, REGSAM view) {
  return win::OpenRegistryKey(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ | view).IsValid();
}

std::wstring GuidText(const GUID& guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}
std::wstring ClassKey(const CLSID& clsid) {
  return L"Software\\Classes\\CLSID\\" + GuidText(clsid);
}
std::wstring VideoInputInstanceKey() {
  return L"Software\\Classes\\CLSID\\" + GuidText(CLSID_VideoInputDeviceCategory) +
         L"\\Instance\\" + GuidText(kVirtualCamClsid);
}

struct Filter {
  const CLSID* clsid;
  const wchar_t* file;
};
constexpr Filter kFilters32[] = {{&kVirtualCamClsid, L"zelt_vcs.ax"},
                                 {&kNullRendererClsid, L"voidrend.ax"},
                                 {&kCameraCaptureClsid, L"viewgrab.ax"}};

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), ::towlower);
  return text;
}

// What a folder holds, relative to it; subfolders end with a backslash.
std::set<std::wstring> EntriesUnder(const std::wstring& folder) {
  std::set<std::wstring> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    entries.insert(fs::relative(it->path(), folder).wstring() +
                   (it->is_directory() ? L"\\" : L""));
  }
  return entries;
}

std::string FileBytes(const std::wstring& path) {
  std::ifstream file(fs::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}
void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream file(fs::path(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::wstring CommonStartMenuFolder() {
  wchar_t path[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, 0, path))) return {};
  return std::wstring(path) + L"\\Vexlo Streaming";
}

bool CameraListedHere() {
  const auto devices = tools::ListVideoInputDevices();
  return std::find(devices.begin(), devices.end(), kVirtualCamName) != devices.end();
}

// ---- a capture program that receives a scene

// A 32 x 32 picture in pure red, as a BMP file.
std::wstring WriteRedPicture() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"vexlo_install_red.bmp";
  composertest::WriteSolidBitmap(path, 32, 32, RGB(255, 0, 0));
  return path;
}

struct Pixel {
  int r, g, b;
};
// A pixel of a bottom-up 24-bit BMP file's picture, counted from the top-left corner.
std::optional<Pixel> BmpPixel(const std::string& bmp, int x, int y) {
  if (bmp.size() < 54) return std::nullopt;
  BITMAPINFOHEADER info;
  memcpy(&info, bmp.data() + 14, sizeof info);
  if (info.biBitCount != 24 || x < 0 || y < 0 || x >= info.biWidth || y >= std::abs(info.biHeight))
    return std::nullopt;
  const size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) & ~size_t{3};
  const size_t row = info.biHeight > 0 ? info.biHeight - 1 - y : y;
  const size_t at = 54 + row * stride + static_cast<size_t>(x) * 3;
  if (at + 3 > bmp.size()) return std::nullopt;
  return Pixel{static_cast<uint8_t>(bmp[at + 2]), static_cast<uint8_t>(bmp[at + 1]),
               static_cast<uint8_t>(bmp[at])};
}

// The capture library's shared state, kept open by the test so that it outlives the client
// that created it.
class ZeltStateView {
 public:
  ZeltStateView()
      : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    sizeof(ZeltState), kZeltStateMappingName)),
        view_(mapping_.IsValid() ? MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0,
                                                 sizeof(ZeltState))
                                 : nullptr) {}
  bool IsValid() const { return view_.IsValid(); }
  int32_t HeldElsewhere() const {
    return static_cast<const volatile ZeltState*>(view_.Get())->Shared.FilterHeldElsewhere;
  }

 private:
  win::UniqueHandle mapping_;
  win::UniqueMappedView view_;
};

bool ReceiverOf(const CommandSender& sender, DWORD processId) {
  const CommandBlock* block = sender.Block();
  if (!block) return false;
  for (const CommandReceiverSlot& slot : block->Channel.Receivers) {
    if (slot.ProcessId == processId) return true;
  }
  return false;
}

// Runs the encoder stand-in BUILT_ENCODER (a path) on the installed camera at 640 x 360, sends
// an image layer to the camera it opened, and checks a frame it received late in the run.
// The program runs from a folder of its own, as a capture program of another maker does:
// the camera must find its capture library beside itself, not beside the program.
void CaptureTheSceneWith(const std::wstring& builtEncoder) {
  constexpr int kWidth = 640, kHeight = 360;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring out = std::wstring(temp) + UniqueName(L"install_capture");
  const std::wstring programFolder = out + L"\\program";
  const std::wstring encoder = programFolder + L"\\FlashMediaLiveEncoder.exe";
  std::error_code error;
  fs::create_directories(programFolder, error);
  ASSERT_TRUE(fs::copy_file(builtEncoder, encoder, error)) << error.message();
  const std::wstring picture = WriteRedPicture();

  CommandSender sender(20000);
  ASSERT_TRUE(sender.IsOpen());
  const ZeltStateView zelt;
  ASSERT_TRUE(zelt.IsValid());
  ASSERT_EQ(zelt.HeldElsewhere(), 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + encoder + L"\" --device \"" + kVirtualCamName +
                             L"\" --size 640x360 --fps 25 --seconds 10 --save-frame 100"
                             L" --preview off --out \"" + out + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &info))
      << "error " << GetLastError();
  win::UniqueHandle process(info.hProcess);
  win::UniqueHandle thread(info.hThread);

  // The camera inside the client joins the command channel once the client has created it.
  const bool joined = WaitFor([&] {
    return ReceiverOf(sender, info.dwProcessId) ||
           WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
  }, 60000) && ReceiverOf(sender, info.dwProcessId);
  if (!joined) TerminateProcess(process.Get(), 1);
  ASSERT_TRUE(joined) << "the client's camera never joined the command channel";
  // A capture program other than the studio holds the camera now.
  EXPECT_EQ(zelt.HeldElsewhere(), 1);

  ImageLayerInfo layer{};
  wcsncpy(layer.Path, picture.c_str(), kMaxPathChars - 1);
  layer.Placement = {0.25f, 0.25f, 0.5f, 0.5f};
  int32_t id = -1;
  EXPECT_EQ(sender.SendAdd(LayerCommand::AddImage, layer, &id), SendStatus::Sent);
  EXPECT_EQ(id, 0) << "the first layer of the client's empty scene";

  ASSERT_EQ(WaitForSingleObject(process.Get(), 120000), WAIT_OBJECT_0) << "the client hangs";
  DWORD exitCode = 1;
  GetExitCodeProcess(process.Get(), &exitCode);
  EXPECT_EQ(exitCode, 0u);
  // Its camera let go of the flag when the client unloaded it.
  EXPECT_EQ(zelt.HeldElsewhere(), 0);

  const std::string summary = FileBytes(out + L"\\summary.txt");
  EXPECT_NE(summary.find("width=640"), std::string::npos) << summary;
  EXPECT_NE(summary.find("height=360"), std::string::npos) << summary;
  EXPECT_NE(summary.find("frame_duration=400000"), std::string::npos) << summary;  // 25 per second
  const std::string frame = FileBytes(out + L"\\frame_100.bmp");
  ASSERT_EQ(frame.size(), 54u + kWidth * kHeight * 3) << "frame 100 was not saved";
  const auto inside = BmpPixel(frame, kWidth / 2, kHeight / 2);
  const auto outside = BmpPixel(frame, kWidth * 7 / 8, kHeight * 7 / 8);
  ASSERT_TRUE(inside && outside);
  EXPECT_TRUE(inside->r > 200 && inside->g < 50 && inside->b < 50)
      << "the image layer's middle is " << inside->r << "," << inside->g << "," << inside->b;
  EXPECT_TRUE(outside->r < 50 && outside->g < 50 && outside->b < 50)
      << "outside the layer: " << outside->r << "," << outside->g << "," << outside->b;

  if (!testing::Test::HasFailure()) {
    std::error_code ignored;
    fs::remove_all(out, ignored);
  }
}

class InstallFlow : public testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_F(InstallFlow, AnOlderReleaseInstallsIntoTheChosenFolder) {
  const std::wstring setup = Env(L"VEXLO_INSTALLER_PREVIOUS");
  ASSERT_FALSE(setup.empty());
  EXPECT_EQ(RunToEnd(L"\"" + setup + L"\" /S /D=" + kInstallDir, kInstallTimeoutMs),
            ExpectedInstallExit());
  ASSERT_TRUE(fs::exists(kInstallDir + L"\\VexloStreaming.exe"));
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion", KEY_WOW64_64KEY),
            std::wstring(VEXLO_INSTALLER_PREVIOUS_VERSION_TEXT));
  // The user saves a scene beside the studio, its default place.
  WriteFileBytes(kInstallDir + L"\\" + kSceneName, kSceneBytes);
}

TEST_F(InstallFlow, TheCurrentReleaseUpdatesItInPlace) {
  const std::wstring setup = Env(L"VEXLO_INSTALLER");
  ASSERT_FALSE(setup.empty());
  EXPECT_EQ(RunToEnd(L"\"" + setup + L"\" /S", kInstallTimeoutMs), ExpectedInstallExit());

  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion", KEY_WOW64_64KEY),
            std::wstring(VEXLO_VERSION_TEXT));
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation", KEY_WOW64_64KEY),
            kInstallDir);
  // Nothing went to the default folder, and the scene is as the user saved it.
  wchar_t programFiles[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles)));
  EXPECT_FALSE(fs::exists(std::wstring(programFiles) + L"\\Vexlo Streaming"));
  EXPECT_EQ(FileBytes(kInstallDir + L"\\" + kSceneName), kSceneBytes);
}

struct InstalledBinary {
  const wchar_t* path;  // under the installation folder
  WORD machine;
};
constexpr InstalledBinary kInstalledBinaries[] = {
    {L"VexloStreaming.exe", IMAGE_FILE_MACHINE_I386},
    {L"zelt.dll", IMAGE_FILE_MACHINE_I386},
    {L"zelt_vcs.ax", IMAGE_FILE_MACHINE_I386},
    {L"voidrend.ax", IMAGE_FILE_MACHINE_I386},
    {L"viewgrab.ax", IMAGE_FILE_MACHINE_I386},
    {L"x64\\zelt_vcs.ax", IMAGE_FILE_MACHINE_AMD64},
    {L"x64\\zelt.dll", IMAGE_FILE_MACHINE_AMD64},
    {L"x64\\zelt_hook_host.exe", IMAGE_FILE_MACHINE_AMD64},
};

TEST_F(InstallFlow, InstalledBinariesAreTheRightFlavourAndVersion) {
  for (const InstalledBinary& binary : kInstalledBinaries) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(binary.path)));
    const std::wstring path = kInstallDir + L"\\" + binary.path;
    EXPECT_EQ(ReadPeMachine(path), binary.machine);
    const auto version = ReadFileVersion(path);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->productName, L"Vexlo Streaming");
    EXPECT_EQ(version->fileVersionText, VEXLO_VERSION_TEXT);
  }
  EXPECT_TRUE(fs::exists(kInstallDir + L"\\uninstall.exe"));
  // The manual the Help button opens, a real PDF.
  EXPECT_EQ(FileBytes(kInstallDir + L"\\Manual\\VexloStreaming.pdf").substr(0, 5), "%PDF-");
}

TEST_F(InstallFlow, TheStartMenuShortcutStartsTheStudio) {
  const std::wstring link = CommonStartMenuFolder() + L"\\Vexlo Streaming.lnk";
  ASSERT_TRUE(fs::exists(link)) << testing::PrintToString(link);
  ComPtr<IShellLinkW> shellLink;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                             IID_PPV_ARGS(&shellLink)),
            S_OK);
  ComPtr<IPersistFile> file;
  ASSERT_EQ(shellLink.As(&file), S_OK);
  ASSERT_EQ(file->Load(link.c_str(), STGM_READ), S_OK);
  wchar_t target[MAX_PATH] = {};
  ASSERT_EQ(shellLink->GetPath(target, MAX_PATH, nullptr, 0), S_OK);
  EXPECT_EQ(Lower(target), Lower(kInstallDir + L"\\VexloStreaming.exe"));
}

TEST_F(InstallFlow, AddRemoveProgramsListsItWithAnUninstaller) {
  auto value = [](const wchar_t* name) {
    return ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, name, KEY_WOW64_64KEY);
  };
  EXPECT_EQ(value(L"DisplayName"), std::wstring(L"Vexlo Streaming"));
  EXPECT_TRUE(value(L"Publisher").has_value());
  EXPECT_EQ(value(L"UninstallString"), L"\"" + kInstallDir + L"\\uninstall.exe\"");
  EXPECT_EQ(value(L"QuietUninstallString"), L"\"" + kInstallDir + L"\\uninstall.exe\" /S");
  EXPECT_EQ(value(L"DisplayIcon"), kInstallDir + L"\\VexloStreaming.exe,0");
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"NoModify", KEY_WOW64_64KEY), 1u);
  EXPECT_GT(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize", KEY_WOW64_64KEY)
                .value_or(0),
            1000u);  // kilobytes: the five files and the camera
  // Not also in the 32-bit view: one entry only.
  EXPECT_FALSE(KeyExists(kUninstallKey, KEY_WOW64_32KEY));
}

TEST_F(InstallFlow, TheCameraIsRegisteredForSixtyFourBitPrograms) {
  const std::wstring server = ClassKey(kVirtualCamClsid) + L"\\InprocServer32";
  EXPECT_EQ(Lower(ReadString(HKEY_LOCAL_MACHINE, server, nullptr, KEY_WOW64_64KEY).value_or(L"")),
            Lower(kInstallDir + L"\\x64\\zelt_vcs.ax"));
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, server, L"ThreadingModel", KEY_WOW64_64KEY),
            std::wstring(L"Both"));
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, VideoInputInstanceKey(), L"FriendlyName",
                       KEY_WOW64_64KEY),
            std::wstring(kVirtualCamName));
  EXPECT_TRUE(CameraListedHere());
}

TEST_F(InstallFlow, TheFiltersAreRegisteredForThirtyTwoBitPrograms) {
  if (!Runs32BitPrograms()) GTEST_SKIP() << kNo32Bit;
  for (const Filter& filter : kFilters32) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(filter.file)));
    EXPECT_EQ(Lower(ReadString(HKEY_LOCAL_MACHINE, ClassKey(*filter.clsid) + L"\\InprocServer32",
                               nullptr, KEY_WOW64_32KEY)
                        .value_or(L"")),
              Lower(kInstallDir + L"\\" + filter.file));
  }
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, VideoInputInstanceKey(), L"FriendlyName",
                       KEY_WOW64_32KEY),
            std::wstring(kVirtualCamName));
}

TEST_F(InstallFlow, ASixtyFourBitClientReceivesTheSceneSentToTheCamera) {
  CaptureTheSceneWith(ProgramDirectory() + L"\\FlashMediaLiveEncoder.exe");
}

TEST_F(InstallFlow, AThirtyTwoBitClientReceivesTheSceneSentToTheCamera) {
  if (!Runs32BitPrograms()) GTEST_SKIP() << kNo32Bit;
  CaptureTheSceneWith(Env(L"VEXLO_SHIPPED_BIN") + L"\\FlashMediaLiveEncoder.exe");
}

TEST_F(InstallFlow, TheUninstallerRemovesEverythingButTheUsersScenes) {
  const auto quiet = ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"QuietUninstallString",
                                KEY_WOW64_64KEY);
  ASSERT_TRUE(quiet.has_value());
  // The uninstaller runs from a copy of itself and returns at once; it is done when its
  // entry and its own file are gone.
  EXPECT_EQ(RunToEnd(*quiet, kInstallTimeoutMs), 0u);
  ASSERT_TRUE(WaitFor([] {
    return !KeyExists(kUninstallKey, KEY_WOW64_64KEY) &&
           !fs::exists(kInstallDir + L"\\uninstall.exe");
  }, kInstallTimeoutMs));

  EXPECT_EQ(EntriesUnder(kInstallDir), std::set<std::wstring>{kSceneName});
  EXPECT_EQ(FileBytes(kInstallDir + L"\\" + kSceneName), kSceneBytes);
  EXPECT_FALSE(fs::exists(CommonStartMenuFolder()));

  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    SCOPED_TRACE(view == KEY_WOW64_32KEY ? "32-bit view" : "64-bit view");
    for (const Filter& filter : kFilters32) {
      EXPECT_FALSE(KeyExists(ClassKey(*filter.clsid), view))
          << testing::PrintToString(std::wstring(filter.file));
    }
    EXPECT_FALSE(KeyExists(VideoInputInstanceKey(), view));
  }
  EXPECT_FALSE(CameraListedHere());
  if (Runs32BitPrograms()) {
    // A 32-bit capture program no longer finds it either.
    const std::wstring encoder = Env(L"VEXLO_SHIPPED_BIN") + L"\\FlashMediaLiveEncoder.exe";
    EXPECT_NE(RunToEnd(L"\"" + encoder + L"\" --device \"" + kVirtualCamName +
                           L"\" --seconds 1 --save-frame none --out \"" + kInstallDir +
                           L"\\..\\after_uninstall\"",
                       60000),
              0u);
  }
}

}  // namespace
