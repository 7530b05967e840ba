#include "mapped_bytes.h"

#include <windows.h>

#include <cstdint>

namespace vcam {

size_t BytesMappedFrom(const void* address) {
  if (!address) return 0;
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(address, &info, sizeof info) != sizeof info) return 0;
  if (info.State != MEM_COMMIT) return 0;
  const auto begin = reinterpret_cast<uintptr_t>(info.BaseAddress);
  const auto at = reinterpret_cast<uintptr_t>(address);
  const uintptr_t end = begin + info.RegionSize;
  return at < end ? static_cast<size_t>(end - at) : 0;
}

}  // namespace vcam
