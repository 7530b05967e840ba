#pragma once
// How far a mapped view reaches: the readable bytes from an address to the end of its
// region, as the memory manager reports them. Shared views are written by other processes
// with sizes of their own choosing; nothing is read past what this reports.

#include <cstddef>

namespace vcam {

// 0 when the address is null or not in a committed region.
size_t BytesMappedFrom(const void* address);

}  // namespace vcam
