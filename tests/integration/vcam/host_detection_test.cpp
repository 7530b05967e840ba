// The module in processes of different names: the studio, the encoder and any other
// program each leave their own mark in the capture library's shared state.

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <string>

#include "child_process.h"
#include "filter_ids.h"
#include "named_objects.h"
#include "zelt.h"

using vexlo::test::ProgramDirectory;
using vexlo::test::UniqueName;

namespace {

// A copy of vcam_host.exe under a chosen name in a folder of its own.
class NamedHost {
 public:
  explicit NamedHost(const std::wstring& exeName) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_folder = std::wstring(temp) + UniqueName(L"vcam_host");
    CreateDirectoryW(m_folder.c_str(), nullptr);
    m_path = m_folder + L"\\" + exeName;
    m_copied = CopyFileW((ProgramDirectory() + L"\\vcam_host.exe").c_str(), m_path.c_str(),
                         FALSE) != FALSE;
  }
  ~NamedHost() {
    DeleteFileW(m_path.c_str());
    RemoveDirectoryW(m_folder.c_str());
  }
  bool Copied() const { return m_copied; }
  const std::wstring& Path() const { return m_path; }

 private:
  std::wstring m_folder, m_path;
  bool m_copied = false;
};

struct HostRun {
  bool loaded = false;
  int32_t elsewhereWhileLoaded = -1, studioWhileLoaded = -1;
  bool eventAfterLoad = false;
  int32_t elsewhereAfter = -1, studioAfter = -1;
  bool eventAfterUnload = false;
  DWORD exitCode = 0;
};

bool IsSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// Runs the host under exeName with the two flags set beforehand, and records the shared
// state and the monitor event after the load and after the unload.
HostRun RunHost(const std::wstring& exeName, int32_t elsewhereBefore, int32_t studioBefore) {
  HostRun run;
  NamedHost host(exeName);
  EXPECT_TRUE(host.Copied());
  const std::wstring loadedName = UniqueName(L"vcam_host_loaded");
  const std::wstring releaseName = UniqueName(L"vcam_host_release");
  vexlo::UniqueHandle loaded(CreateEventW(nullptr, TRUE, FALSE, loadedName.c_str()));
  vexlo::UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
  vexlo::UniqueHandle monitor(vexlo::CreateOrOpenEvent(vexlo::names::kVcsMonitorEvent));
  EXPECT_TRUE(monitor);

  sg_Shared.FilterHeldElsewhere = elsewhereBefore;
  sg_Shared.FilterHeldByStudio = studioBefore;
  ResetEvent(monitor.Get());

  std::wstring command = L"\"" + host.Path() + L"\" \"" + ProgramDirectory() +
                         L"\\zelt_vcs.ax\" " + loadedName + L" " + releaseName;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(host.Path().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start " << std::string(exeName.begin(), exeName.end());
    return run;
  }
  vexlo::UniqueHandle processHandle(process.hProcess);
  CloseHandle(process.hThread);

  HANDLE waits[2] = {loaded.Get(), process.hProcess};
  run.loaded = WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
  run.elsewhereWhileLoaded = sg_Shared.FilterHeldElsewhere;
  run.studioWhileLoaded = sg_Shared.FilterHeldByStudio;
  run.eventAfterLoad = IsSet(monitor.Get());
  ResetEvent(monitor.Get());

  SetEvent(release.Get());
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 99);
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  run.elsewhereAfter = sg_Shared.FilterHeldElsewhere;
  run.studioAfter = sg_Shared.FilterHeldByStudio;
  run.eventAfterUnload = IsSet(monitor.Get());
  return run;
}

TEST(HostDetection, TheStudioChangesOnlyFilterHeldByStudioAndSignalsNothing) {
  const HostRun run = RunHost(L"VexloStreaming.exe", 7, 0);
  ASSERT_TRUE(run.loaded);
  EXPECT_EQ(run.studioWhileLoaded, 1);
  EXPECT_EQ(run.elsewhereWhileLoaded, 7);
  EXPECT_FALSE(run.eventAfterLoad);
  EXPECT_EQ(run.studioAfter, 0);
  EXPECT_EQ(run.elsewhereAfter, 7);
  EXPECT_FALSE(run.eventAfterUnload);
  EXPECT_EQ(run.exitCode, 10u);  // not the encoder
}

TEST(HostDetection, AnyOtherProgramSetsFilterHeldElsewhereAndSignalsAtLoadAndUnload) {
  // Names that differ from the studio's or the encoder's only in letter case are others.
  for (const wchar_t* name : {L"graphedt.exe", L"vexlostreaming.exe", L"VEXLOSTREAMING.EXE",
                              L"flashmedialiveencoder.exe"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    const HostRun run = RunHost(name, 0, 1);
    ASSERT_TRUE(run.loaded);
    EXPECT_EQ(run.elsewhereWhileLoaded, 1);
    EXPECT_EQ(run.studioWhileLoaded, 1);
    EXPECT_TRUE(run.eventAfterLoad);
    EXPECT_EQ(run.elsewhereAfter, 0);
    EXPECT_EQ(run.studioAfter, 1);
    EXPECT_TRUE(run.eventAfterUnload);
    EXPECT_EQ(run.exitCode, 10u);  // EncoderWithStudio clear, even with the studio holding it
  }
}

TEST(HostDetection, TheEncoderIsWithTheStudioOnlyWhileTheStudioHoldsTheFilter) {
  const HostRun withStudio = RunHost(L"FlashMediaLiveEncoder.exe", 0, 1);
  ASSERT_TRUE(withStudio.loaded);
  EXPECT_EQ(withStudio.exitCode, 11u);
  EXPECT_EQ(withStudio.elsewhereWhileLoaded, 1);
  EXPECT_TRUE(withStudio.eventAfterLoad);
  EXPECT_EQ(withStudio.elsewhereAfter, 0);
  EXPECT_TRUE(withStudio.eventAfterUnload);

  const HostRun alone = RunHost(L"FlashMediaLiveEncoder.exe", 0, 0);
  ASSERT_TRUE(alone.loaded);
  EXPECT_EQ(alone.exitCode, 10u);
  EXPECT_EQ(alone.elsewhereWhileLoaded, 1);
}

// Loading the module runs its entry point and nothing else: the host is published when a
// class object is first asked for, and taken back when the module is unloaded.
TEST(HostDetection, LoadingTheModulePublishesNothingUntilItsFirstUse) {
  vexlo::UniqueHandle monitor(vexlo::CreateOrOpenEvent(vexlo::names::kVcsMonitorEvent));
  ASSERT_TRUE(monitor);
  sg_Shared.FilterHeldElsewhere = 0;
  sg_Shared.FilterHeldByStudio = 0;
  ResetEvent(monitor.Get());

  HMODULE module = LoadLibraryExW((ProgramDirectory() + L"\\zelt_vcs.ax").c_str(), nullptr,
                                  LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(sg_Shared.FilterHeldElsewhere, 0);
  EXPECT_FALSE(IsSet(monitor.Get()));

  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  ASSERT_NE(getClassObject, nullptr);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(vexlo::kVirtualCamClsid, IID_IClassFactory,
                           reinterpret_cast<void**>(&factory)),
            S_OK);
  factory->Release();
  EXPECT_EQ(sg_Shared.FilterHeldElsewhere, 1);
  EXPECT_TRUE(IsSet(monitor.Get()));

  ResetEvent(monitor.Get());
  FreeLibrary(module);
  EXPECT_EQ(sg_Shared.FilterHeldElsewhere, 0);
  EXPECT_TRUE(IsSet(monitor.Get()));
}

INT_PTR CALLBACK IgnoringDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(ModuleResources, CarriesTheHiddenProbeDialog) {
  HMODULE module = LoadLibraryExW((ProgramDirectory() + L"\\zelt_vcs.ax").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(5));  // RT_DIALOG
  ASSERT_NE(resource, nullptr);
  auto* bytes = static_cast<const WORD*>(LockResource(LoadResource(module, resource)));
  ASSERT_NE(bytes, nullptr);
  // DLGTEMPLATEEX: version 1, signature 0xFFFF; then help id, styles, count, x, y, cx, cy.
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0xFFFF);
  EXPECT_EQ(bytes[8], 2);    // two controls
  EXPECT_EQ(bytes[11], 309);
  EXPECT_EQ(bytes[12], 177);

  HWND dialog = CreateDialogIndirectParamW(
      nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes), nullptr, IgnoringDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowVisible(dialog));
  wchar_t text[64] = {};
  GetWindowTextW(dialog, text, 64);
  EXPECT_STREQ(text, L"Dialog");
  GetDlgItemTextW(dialog, IDOK, text, 64);
  EXPECT_STREQ(text, L"OK");
  GetDlgItemTextW(dialog, IDCANCEL, text, 64);
  EXPECT_STREQ(text, L"Cancel");
  DestroyWindow(dialog);
  FreeLibrary(module);
}

}  // namespace
