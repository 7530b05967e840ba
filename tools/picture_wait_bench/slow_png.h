#pragma once
// A picture that is slow to make but small on disk: a PNG of WIDTH x HEIGHT black grey
// pixels whose rows are all alike, so its file is a few hundred kilobytes while a decoder
// inflates, converts and scales every one of its pixels (8000 x 8000: 64 million). Built in
// memory, for the tests and the benchmark of a slow picture.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace slowpicture {

std::vector<uint8_t> HugeGreyPng(uint32_t width, uint32_t height);

// Writes BYTES to PATH (replacing it); false when it could not.
bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);

}  // namespace slowpicture
