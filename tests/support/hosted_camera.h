#pragma once
// The virtual camera streaming in another process (tools/vcam_host), as the studio's
// keep-alive graph or the encoder runs it, while the test plays the studio: it sends scene
// commands through the command channel and looks at the preview block. Also the registry's
// "Current Profile", set for a test and restored after it, solid-colour picture files, and
// folders that hold copies of the programs and modules.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layer_records.h"
#include "named_objects.h"
#include "vcam_host_protocol.h"

namespace composertest {

class HostedCamera {
 public:
  // Starts PROGRAM (a full path; empty: vcam_host.exe in the test's folder) with its stop,
  // ready and scene-dump names and EXTRA arguments, and waits until its graph runs.
  explicit HostedCamera(const std::wstring& extra = L"", const std::wstring& program = L"");
  ~HostedCamera();
  HostedCamera(const HostedCamera&) = delete;
  HostedCamera& operator=(const HostedCamera&) = delete;

  // True once the host's graph runs (its composer has started).
  bool Ready() const { return ready_; }
  // Sets the stop event and returns the host's exit code (STILL_ACTIVE after the time-out).
  DWORD Stop(DWORD timeoutMs = 30000);

  // The camera's scene as the host's test export sees it, asked once: Result -1 when its
  // scene lock was held throughout the host's short wait.
  vcamhost::SceneDump DumpOnce();
  // The same, asked again for up to 5 s while the scene lock stays held (a slow frame).
  vcamhost::SceneDump Dump();
  // Dumps until PREDICATE holds for a dump or TIMEOUTMS passes; the last dump.
  template <class Predicate>
  vcamhost::SceneDump DumpUntil(Predicate predicate, DWORD timeoutMs = 5000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    vcamhost::SceneDump dump = Dump();
    while (!predicate(dump) && GetTickCount64() < end) {
      Sleep(20);
      dump = Dump();
    }
    return dump;
  }

 private:
  HANDLE process_ = nullptr;
  vexlo::UniqueHandle stop_, ready_event_, dumpRequest_, dumpDone_;
  vexlo::SharedMapping dump_;
  bool ready_ = false;
};

// Ids of a dump, front (top) first, and the same for kinds, visible and selected flags.
std::vector<int32_t> Ids(const vcamhost::SceneDump& dump);
std::vector<int32_t> Kinds(const vcamhost::SceneDump& dump);
std::vector<int32_t> VisibleFlags(const vcamhost::SceneDump& dump);
std::vector<int32_t> SelectedFlags(const vcamhost::SceneDump& dump);

// "Current Profile" under HKLM: kept at construction, put back at destruction.
class CurrentProfileValue {
 public:
  CurrentProfileValue();
  ~CurrentProfileValue();
  CurrentProfileValue(const CurrentProfileValue&) = delete;
  CurrentProfileValue& operator=(const CurrentProfileValue&) = delete;
  bool Set(const std::wstring& path);
  bool Remove();

 private:
  bool had_ = false;
  DWORD type_ = 0;
  std::vector<BYTE> bytes_;
};

// A folder of its own under the system's temporary folder, removed with its files.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::wstring& Path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
  // Copies NAME from the test's folder, under AS when given.
  bool CopyProgramFile(const std::wstring& name, const std::wstring& as = L"");

 private:
  std::wstring path_;
};

// A 24-bit BMP file of WIDTH x HEIGHT pixels, all of COLOUR (a colour reference).
bool WriteSolidBitmap(const std::wstring& path, int width, int height, COLORREF colour);

// The preview block as the studio reads it.
class Preview {
 public:
  Preview();
  bool IsOpen() const { return mapping_.IsValid(); }
  int32_t Width() const;
  int32_t Height() const;
  // Colour reference of the pixel at (x, y), y from the top; CLR_INVALID outside.
  COLORREF At(int x, int y) const;
  // Waits until the pixel at (x, y) has COLOUR; false after TIMEOUTMS.
  bool WaitFor(int x, int y, COLORREF colour, DWORD timeoutMs = 5000) const;
  // Zeroes the header and the picture (the block outlives the hosts of earlier tests).
  void Clear();
  // Waits until the block holds a 24-bit picture of WIDTH x HEIGHT.
  bool WaitForPicture(int32_t width, int32_t height, DWORD timeoutMs = 10000) const;

 private:
  vexlo::SharedMapping mapping_;
};

// How the picture tests start: "Current Profile" naming a file that does not exist in FOLDER
// (an empty scene), the pointer in the bottom right corner of the screen (it is drawn over
// every layer), PREVIEW cleared, then a 1920 x 1080 host and its first picture. Null, with
// the reason in WHY, when the host did not start or no picture came.
std::unique_ptr<HostedCamera> StartPictureHost(CurrentProfileValue& profile,
                                               const ScratchFolder& folder, Preview& preview,
                                               std::string& why);

}  // namespace composertest
