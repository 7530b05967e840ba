#pragma once
// The named kernel objects through which the studio and every virtual camera talk (their
// names are in object_names.h), and the two rules by which each side gets them. Whichever
// process comes first creates an object, the other opens the same one, so the order of
// start does not matter; a new mapping's contents are zero.

#include <windows.h>

#include <cstddef>

#include "named_mutex.h"
#include "object_names.h"
#include "scoped_handle.h"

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

  // Opens the existing mapping, else creates it with `size` bytes.
  static SharedMapping OpenElseCreate(const wchar_t* name, size_t size);
  // Creates the mapping, or opens it when it exists already.
  static SharedMapping CreateOrOpen(const wchar_t* name, size_t size);

  bool IsValid() const { return view_.IsValid(); }
  explicit operator bool() const { return IsValid(); }
  // True when this call created the mapping (its contents were zero).
  bool Created() const { return created_; }
  void* View() const { return view_.Get(); }
  template <class T>
  T* As() const {
    return static_cast<T*>(view_.Get());
  }

 private:
  static SharedMapping MapWhole(win::UniqueHandle mapping, bool created, size_t requiredSize);

  // Declared in this order so that the view is unmapped before the mapping is closed.
  win::UniqueHandle handle_;
  win::UniqueMappedView view_;
  bool created_ = false;
};

// Manual-reset, initially clear; created or opened. Null on failure.
HANDLE CreateOrOpenEvent(const wchar_t* name);
// Not owned at creation; created or opened. Null on failure.
HANDLE CreateOrOpenMutex(const wchar_t* name);

// The owning handle types of platform/win, under the names this library has always used.
using win::UniqueHandle;
using win::MutexRef;
using win::NamedMutex;

}  // namespace vexlo
