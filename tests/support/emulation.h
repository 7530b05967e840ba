#pragma once
// Whether this test program runs under CPU emulation (qemu's i386 user emulation, which
// scripts/i386-emulated announces with VEXLO_I386_EMULATED=1). There a program runs many
// times slower than on the machine it imitates, so a test asks only that frames keep coming,
// never that they come on time.

#include <windows.h>

namespace vexlo::test {

inline bool RunsEmulated() {
  wchar_t value[8] = {};
  const DWORD length = GetEnvironmentVariableW(L"VEXLO_I386_EMULATED", value, 8);
  return length == 1 && value[0] == L'1';
}

}  // namespace vexlo::test
