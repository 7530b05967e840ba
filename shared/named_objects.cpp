#include "named_objects.h"

#include <utility>

namespace vexlo {

SharedMapping SharedMapping::MapWhole(win::UniqueHandle mapping, bool created,
                                      size_t requiredSize) {
  SharedMapping result;
  if (!mapping) return result;
  win::UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!view) return result;
  // A mapping that another program created smaller than this side needs is refused: every
  // access through the view must stay inside it.
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(view.Get(), &info, sizeof(info)) != sizeof(info) ||
      info.RegionSize < requiredSize) {
    return result;
  }
  result.handle_ = std::move(mapping);
  result.view_ = std::move(view);
  result.created_ = created;
  return result;
}

SharedMapping SharedMapping::OpenElseCreate(const wchar_t* name, size_t size) {
  win::UniqueHandle existing(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name));
  if (existing) return MapWhole(std::move(existing), false, size);
  return CreateOrOpen(name, size);
}

SharedMapping SharedMapping::CreateOrOpen(const wchar_t* name, size_t size) {
  const unsigned long long wide = size;
  win::UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                               static_cast<DWORD>(wide >> 32),
                                               static_cast<DWORD>(wide & 0xFFFFFFFFu), name));
  const bool created = mapping && GetLastError() != ERROR_ALREADY_EXISTS;
  return MapWhole(std::move(mapping), created, size);
}

HANDLE CreateOrOpenEvent(const wchar_t* name) { return CreateEventW(nullptr, TRUE, FALSE, name); }

HANDLE CreateOrOpenMutex(const wchar_t* name) { return CreateMutexW(nullptr, FALSE, name); }

}  // namespace vexlo
