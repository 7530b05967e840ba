#pragma once
// Reads an extended dialog template (DLGTEMPLATEEX, what the resource compiler writes for
// DIALOGEX) from its bytes, with every read checked against the resource's size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::test {

struct DialogItem {
  uint32_t id = 0;
  uint32_t style = 0;
  uint16_t classOrdinal = 0;  // 0x0080 button, 0x0082 static, ...; 0 when named by a string
  std::wstring text;
};

struct DialogTemplate {
  uint32_t style = 0;
  int16_t width = 0, height = 0;
  std::vector<DialogItem> items;
};

// Nothing when the bytes are not a whole extended template.
std::optional<DialogTemplate> ReadDialogTemplate(const void* data, size_t size);

}  // namespace vexlo::test
