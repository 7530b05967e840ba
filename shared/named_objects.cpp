#include "named_objects.h"

#include <utility>

namespace vexlo {

SharedMapping::SharedMapping(SharedMapping&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      view_(std::exchange(other.view_, nullptr)),
      created_(std::exchange(other.created_, false)) {}

SharedMapping& SharedMapping::operator=(SharedMapping&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = std::exchange(other.handle_, nullptr);
    view_ = std::exchange(other.view_, nullptr);
    created_ = std::exchange(other.created_, false);
  }
  return *this;
}

SharedMapping::~SharedMapping() { Reset(); }

void SharedMapping::Reset() {
  if (view_) UnmapViewOfFile(view_);
  if (handle_) CloseHandle(handle_);
  view_ = nullptr;
  handle_ = nullptr;
  created_ = false;
}

SharedMapping SharedMapping::MapWhole(HANDLE mapping, bool created, size_t requiredSize) {
  SharedMapping result;
  if (!mapping) return result;
  result.handle_ = mapping;
  result.created_ = created;
  result.view_ = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (!result.view_) {
    result.Reset();
    return result;
  }
  // A mapping that another program created smaller than this side needs is refused: every
  // access through the view must stay inside it.
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(result.view_, &info, sizeof(info)) != sizeof(info) ||
      info.RegionSize < requiredSize) {
    result.Reset();
  }
  return result;
}

SharedMapping SharedMapping::OpenElseCreate(const wchar_t* name, size_t size) {
  if (HANDLE existing = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name)) {
    return MapWhole(existing, false, size);
  }
  return CreateOrOpen(name, size);
}

SharedMapping SharedMapping::CreateOrOpen(const wchar_t* name, size_t size) {
  const unsigned long long wide = size;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                      static_cast<DWORD>(wide >> 32),
                                      static_cast<DWORD>(wide & 0xFFFFFFFFu), name);
  const bool created = mapping && GetLastError() != ERROR_ALREADY_EXISTS;
  return MapWhole(mapping, created, size);
}

HANDLE CreateOrOpenEvent(const wchar_t* name) { return CreateEventW(nullptr, TRUE, FALSE, name); }

HANDLE CreateOrOpenMutex(const wchar_t* name) { return CreateMutexW(nullptr, FALSE, name); }

bool LockMutex(HANDLE mutex, DWORD timeoutMs) {
  if (!mutex) return false;
  const DWORD r = WaitForSingleObject(mutex, timeoutMs);
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

}  // namespace vexlo
