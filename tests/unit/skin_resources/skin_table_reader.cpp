#include "skin_table_reader.h"

#include <windows.h>

#include <charconv>
#include <sstream>

#include "scoped_handle.h"

namespace vexlo::test {
namespace {

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(line);
  while (std::getline(stream, field, ',')) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

std::optional<int> PositiveNumber(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<SkinTableRow>> ParseSkinTable(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != "id,name,width,height,role,state,caption") return std::nullopt;
  std::vector<SkinTableRow> rows;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields = SplitFields(line);
    if (fields.size() != 7) return std::nullopt;
    auto id = PositiveNumber(fields[0]);
    auto width = PositiveNumber(fields[2]);
    auto height = PositiveNumber(fields[3]);
    if (!id || !width || !height || fields[1].empty() || fields[4].empty() || fields[5].empty())
      return std::nullopt;
    rows.push_back({*id, fields[1], *width, *height, fields[4], fields[5]});
  }
  return rows;
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  win::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > (1 << 20)) return std::nullopt;
  std::string text(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) ||
      read != text.size())
    return std::nullopt;
  return text;
}

}  // namespace vexlo::test
