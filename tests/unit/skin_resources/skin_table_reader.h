#pragma once
// Reads the skin generator's table (tools/skin/skin_table.csv): one picture a line after the
// header "id,name,width,height,role,state,caption".

#include <optional>
#include <string>
#include <vector>

namespace vexlo::test {

struct SkinTableRow {
  int id = 0;
  std::string name;
  int width = 0;
  int height = 0;
  std::string role;
  std::string state;
};

// The rows of the table text, or nothing when the header or any row is malformed.
std::optional<std::vector<SkinTableRow>> ParseSkinTable(const std::string& text);

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

}  // namespace vexlo::test
