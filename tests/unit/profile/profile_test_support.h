#pragma once
// Layers with recognisable contents and a private folder for the files a test writes.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "scene_records.h"

namespace vexlo::test {

// A folder of its own under the test program's folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& Path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
  std::vector<std::wstring> Names() const;  // every entry but "." and ".."

 private:
  std::wstring path_;
};

bool WriteBytes(const std::wstring& path, const std::string& bytes);
std::string U32(uint32_t value);

template <class Record>
std::string BytesOf(const Record& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

// Fills every byte of RECORD with a pattern that differs from record to record.
template <class Record>
void FillPattern(Record& record, uint8_t seed) {
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  for (size_t i = 0; i < sizeof(record); ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
}

LayerRecord ScreenLayer(int32_t id, float left);
LayerRecord ImageLayer(int32_t id, const wchar_t* path);
LayerRecord TextLayer(int32_t id, const wchar_t* text);
LayerRecord CameraLayer(int32_t id);
LayerRecord OtherLayer(int32_t id, int32_t kind);

}  // namespace vexlo::test
