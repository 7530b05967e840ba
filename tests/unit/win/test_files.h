#pragma once
// Files the picture tests write into the temporary folder and read back.

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vexlo::picture {

using Bytes = std::vector<uint8_t>;

inline std::wstring TempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

inline std::string Narrow(const std::wstring& path) { return std::string(path.begin(), path.end()); }

// PATH, or nothing when it could not be written.
inline std::wstring WriteBytes(const std::wstring& path, const Bytes& bytes) {
  std::ofstream out(Narrow(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? path : std::wstring();
}

inline std::wstring WriteBytes(const wchar_t* name, const Bytes& bytes) {
  return WriteBytes(TempFile(name), bytes);
}

inline Bytes ReadBytes(const std::wstring& path) {
  std::ifstream in(Narrow(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vexlo::picture
