#include "hosted_camera.h"

#include <cstring>

#include "child_process.h"
#include "picture_reading.h"
#include "profile_paths.h"

using vexlo::test::ProgramDirectory;
using vexlo::test::UniqueName;

namespace composertest {

// --- HostedCamera --------------------------------------------------------------------------

HostedCamera::HostedCamera(const std::wstring& extra, const std::wstring& program) {
  const std::wstring stopName = UniqueName(L"composer_test_stop");
  const std::wstring readyName = UniqueName(L"composer_test_ready");
  const std::wstring dumpName = UniqueName(L"composer_test_scene");
  stop_ = vexlo::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, stopName.c_str()));
  ready_event_ = vexlo::UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
  dump_ = vexlo::SharedMapping::CreateOrOpen(dumpName.c_str(), sizeof(vcamhost::SceneDump));
  dumpRequest_ = vexlo::UniqueHandle(
      CreateEventW(nullptr, FALSE, FALSE, vcamhost::SceneDumpRequestName(dumpName).c_str()));
  dumpDone_ = vexlo::UniqueHandle(
      CreateEventW(nullptr, FALSE, FALSE, vcamhost::SceneDumpDoneName(dumpName).c_str()));

  const std::wstring path = program.empty() ? ProgramDirectory() + L"\\vcam_host.exe" : program;
  std::wstring command = L"\"" + path + L"\" --stop-event " + stopName + L" --ready-event " +
                         readyName + L" --scene-dump " + dumpName + L" --timeout-ms 240000 " +
                         extra;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &info)) {
    return;
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  const HANDLE waits[] = {ready_event_.Get(), process_};
  ready_ = WaitForMultipleObjects(2, waits, FALSE, 90000) == WAIT_OBJECT_0;
}

HostedCamera::~HostedCamera() {
  if (!process_) return;
  if (Stop() == STILL_ACTIVE) {
    TerminateProcess(process_, 255);
    WaitForSingleObject(process_, 10000);
  }
  CloseHandle(process_);
}

DWORD HostedCamera::Stop(DWORD timeoutMs) {
  if (!process_) return STILL_ACTIVE;
  SetEvent(stop_.Get());
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

vcamhost::SceneDump HostedCamera::Dump() {
  const ULONGLONG end = GetTickCount64() + 5000;
  vcamhost::SceneDump dump = DumpOnce();
  while (dump.Result == -1 && GetTickCount64() < end) dump = DumpOnce();
  return dump;
}

vcamhost::SceneDump HostedCamera::DumpOnce() {
  vcamhost::SceneDump dump{};
  dump.Result = -100;  // no answer
  if (!process_ || !dump_) return dump;
  ResetEvent(dumpDone_.Get());
  SetEvent(dumpRequest_.Get());
  const HANDLE waits[] = {dumpDone_.Get(), process_};
  if (WaitForMultipleObjects(2, waits, FALSE, 5000) != WAIT_OBJECT_0) return dump;
  std::memcpy(&dump, dump_.View(), sizeof dump);
  return dump;
}

namespace {

std::vector<int32_t> Column(const vcamhost::SceneDump& dump,
                            int32_t vcamhost::SceneDumpRow::*field) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < dump.Result && i < vcamhost::kMaxDumpedLayers; ++i)
    values.push_back(dump.Rows[i].*field);
  return values;
}

}  // namespace

std::vector<int32_t> Ids(const vcamhost::SceneDump& d) {
  return Column(d, &vcamhost::SceneDumpRow::Id);
}
std::vector<int32_t> Kinds(const vcamhost::SceneDump& d) {
  return Column(d, &vcamhost::SceneDumpRow::Kind);
}
std::vector<int32_t> VisibleFlags(const vcamhost::SceneDump& d) {
  return Column(d, &vcamhost::SceneDumpRow::Visible);
}
std::vector<int32_t> SelectedFlags(const vcamhost::SceneDump& d) {
  return Column(d, &vcamhost::SceneDumpRow::Selected);
}

// --- CurrentProfileValue ------------------------------------------------------------------

CurrentProfileValue::CurrentProfileValue() {
  const auto key = vexlo::OpenMachineKey(vexlo::kSettingsMachineKey, KEY_READ);
  if (!key) return;
  DWORD size = 0;
  if (RegQueryValueExW(key.Get(), vexlo::kCurrentProfileValue, nullptr, &type_, nullptr, &size) ==
      ERROR_SUCCESS) {
    bytes_.resize(size);
    had_ = RegQueryValueExW(key.Get(), vexlo::kCurrentProfileValue, nullptr, &type_, bytes_.data(),
                            &size) == ERROR_SUCCESS;
    bytes_.resize(size);
  }
}

CurrentProfileValue::~CurrentProfileValue() {
  const auto key = vexlo::CreateMachineKey(vexlo::kSettingsMachineKey, KEY_ALL_ACCESS);
  if (!key) return;
  if (had_) {
    RegSetValueExW(key.Get(), vexlo::kCurrentProfileValue, 0, type_, bytes_.data(),
                   static_cast<DWORD>(bytes_.size()));
  } else {
    RegDeleteValueW(key.Get(), vexlo::kCurrentProfileValue);
  }
}

bool CurrentProfileValue::Set(const std::wstring& path) {
  return vexlo::StoreCurrentProfilePath(path);
}

bool CurrentProfileValue::Remove() {
  const auto key = vexlo::OpenMachineKey(vexlo::kSettingsMachineKey, KEY_SET_VALUE);
  if (!key) return true;  // no key, no value
  const LONG status = RegDeleteValueW(key.Get(), vexlo::kCurrentProfileValue);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// --- ScratchFolder -------------------------------------------------------------------------

ScratchFolder::ScratchFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring base = temp;
  if (!base.empty() && base.back() == L'\\') base.pop_back();
  do {
    path_ = base + L"\\" + UniqueName(L"composer_test");
  } while (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

ScratchFolder::~ScratchFolder() {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path_ + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") DeleteFileW(File(name).c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(path_.c_str());
}

bool ScratchFolder::CopyProgramFile(const std::wstring& name, const std::wstring& as) {
  return CopyFileW((ProgramDirectory() + L"\\" + name).c_str(),
                   File(as.empty() ? name : as).c_str(), FALSE) != FALSE;
}

// --- Pictures ------------------------------------------------------------------------------

bool WriteSolidBitmap(const std::wstring& path, int width, int height, COLORREF colour) {
  return scenepictures::WritePicture(path, width, height, [colour](int, int) { return colour; });
}

Preview::Preview()
    : mapping_(vexlo::SharedMapping::OpenElseCreate(vexlo::names::kPreviewMemory,
                                                    vexlo::kPreviewMemorySize)) {}

int32_t Preview::Width() const {
  return mapping_ ? mapping_.As<PreviewMemory>()->Header.biWidth : 0;
}

int32_t Preview::Height() const {
  return mapping_ ? mapping_.As<PreviewMemory>()->Header.biHeight : 0;
}

COLORREF Preview::At(int x, int y) const {
  if (!mapping_) return CLR_INVALID;
  const PreviewMemory* preview = mapping_.As<PreviewMemory>();
  const int32_t w = preview->Header.biWidth;
  const int32_t h = preview->Header.biHeight;
  if (x < 0 || y < 0 || x >= w || y >= h || preview->Header.biBitCount != 24) return CLR_INVALID;
  const int stride = (w * 3 + 3) & ~3;
  const size_t offset = static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3;
  if (offset + 3 > sizeof preview->Pixels) return CLR_INVALID;
  const uint8_t* p = preview->Pixels + offset;
  return RGB(p[2], p[1], p[0]);
}

bool Preview::WaitFor(int x, int y, COLORREF colour, DWORD timeoutMs) const {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (At(x, y) == colour) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

void Preview::Clear() {
  if (mapping_) std::memset(mapping_.View(), 0, vexlo::kPreviewMemorySize);
}

bool Preview::WaitForPicture(int32_t width, int32_t height, DWORD timeoutMs) const {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (mapping_) {
      const BITMAPINFOHEADER& header = mapping_.As<PreviewMemory>()->Header;
      if (header.biWidth == width && header.biHeight == height && header.biBitCount == 24)
        return true;
    }
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

// --- Picture tests -------------------------------------------------------------------------

std::unique_ptr<HostedCamera> StartPictureHost(CurrentProfileValue& profile,
                                               const ScratchFolder& folder, Preview& preview,
                                               std::string& why) {
  if (!profile.Set(folder.File(L"no_such_profile.pro"))) {
    why = "Current Profile could not be set";
    return nullptr;
  }
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  if (!preview.IsOpen()) {
    why = "the preview block could not be opened";
    return nullptr;
  }
  preview.Clear();
  auto host = std::make_unique<HostedCamera>();  // 1920 x 1080, 25 frames a second
  if (!host->Ready()) {
    why = "vcam_host did not start";
    return nullptr;
  }
  if (!preview.WaitForPicture(1920, 1080)) {
    why = "no picture in the preview block";
    host->Stop();
    return nullptr;
  }
  return host;
}

}  // namespace composertest
