#pragma once
// The named kernel objects through which the studio and every virtual camera talk, and the
// two rules by which each side gets them. Whichever process comes first creates an object,
// the other opens the same one, so the order of start does not matter; a new mapping's
// contents are zero.

#include <windows.h>

#include <cstddef>

namespace vexlo::names {
// Mappings
inline constexpr wchar_t kModifyLayerInfo[] = L"zelt_vcs_shared_modifylayer_info";
inline constexpr wchar_t kPreviewMemory[] = L"zelt_vcs_shared_preview_memeory";
inline constexpr wchar_t kCameraInfo[] = L"zelt_vcs_shared_camera_info";
inline constexpr wchar_t kGameFrameInfo[] = L"zelt_vcs_shared_video_memeory_info";
inline constexpr wchar_t kGamePixels[] = L"zelt_vcs_shared_video_memeory";
// Events (manual reset, initially clear)
inline constexpr wchar_t kModifyLayerEvent[] = L"zelt_vcs_shared_event_modifylayer";
inline constexpr wchar_t kSetIdEvent[] = L"zelt_vcs_shared_event_setid";
inline constexpr wchar_t kVcsMonitorEvent[] = L"zelt_vcs_shared_vcsmonitorevent";
inline constexpr wchar_t kStreamMonitorEvent[] = L"zelt_vcs_shared_streammonitorevent";
// Mutexes
inline constexpr wchar_t kFmeLoadMutex[] = L"FME LOAD";
inline constexpr wchar_t kStudioInstanceMutex[] = L"Streaming";

// Objects of the command channel (see command_channel.h).
inline constexpr wchar_t kCommandBlockLock[] = L"zelt_vcs_shared_modifylayer_lock";
inline constexpr wchar_t kCommandSenderLock[] = L"zelt_vcs_shared_modifylayer_sender";
inline constexpr wchar_t kCommandDoneEvent[] = L"zelt_vcs_shared_event_modifylayer_done";
inline constexpr wchar_t kCommandWakeEventPrefix[] = L"zelt_vcs_shared_event_modifylayer_";
}  // namespace vexlo::names

namespace vexlo {

// Sizes of the shared blocks. The command block holds the largest command record (the
// camera record with its reply ends at 584) and the channel state that follows it.
inline constexpr size_t kModifyLayerBlockSize = 1024;
inline constexpr size_t kPreviewMemorySize = 12288040;
inline constexpr size_t kCameraInfoSize = 580;
inline constexpr size_t kGameFrameInfoSize = 272;

// A mapped view of a named, paging-file backed mapping. Movable, not copyable; closes on
// destruction (the product keeps its mappings in objects that live until the process ends).
class SharedMapping {
 public:
  SharedMapping() = default;
  SharedMapping(SharedMapping&& other) noexcept;
  SharedMapping& operator=(SharedMapping&& other) noexcept;
  SharedMapping(const SharedMapping&) = delete;
  SharedMapping& operator=(const SharedMapping&) = delete;
  ~SharedMapping();

  // Opens the existing mapping, else creates it with `size` bytes.
  static SharedMapping OpenElseCreate(const wchar_t* name, size_t size);
  // Creates the mapping, or opens it when it exists already.
  static SharedMapping CreateOrOpen(const wchar_t* name, size_t size);

  bool IsValid() const { return view_ != nullptr; }
  explicit operator bool() const { return IsValid(); }
  // True when this call created the mapping (its contents were zero).
  bool Created() const { return created_; }
  void* View() const { return view_; }
  template <class T>
  T* As() const {
    return static_cast<T*>(view_);
  }

 private:
  static SharedMapping MapWhole(HANDLE mapping, bool created, size_t requiredSize);
  void Reset();

  HANDLE handle_ = nullptr;
  void* view_ = nullptr;
  bool created_ = false;
};

// Manual-reset, initially clear; created or opened. Null on failure.
HANDLE CreateOrOpenEvent(const wchar_t* name);
// Not owned at creation; created or opened. Null on failure.
HANDLE CreateOrOpenMutex(const wchar_t* name);

// Waits for a named mutex. A holder that died without releasing it hands it over
// (WAIT_ABANDONED); the guarded data is then taken as it stands. False on time-out or error.
bool LockMutex(HANDLE mutex, DWORD timeoutMs);

// RAII ownership of a mutex taken with LockMutex.
class MutexLock {
 public:
  MutexLock(HANDLE mutex, DWORD timeoutMs) : mutex_(mutex), owned_(LockMutex(mutex, timeoutMs)) {}
  ~MutexLock() {
    if (owned_) ReleaseMutex(mutex_);
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  bool Owned() const { return owned_; }

 private:
  HANDLE mutex_;
  bool owned_;
};

// A kernel handle closed on destruction.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : h_(h) {}
  UniqueHandle(UniqueHandle&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }
  HANDLE Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void Reset() {
    if (h_) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace vexlo
