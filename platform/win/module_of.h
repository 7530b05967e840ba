#pragma once
// The module (a DLL or the program) that holds an address: how code finds the module it is
// linked into, whichever that turns out to be.
//
//   HMODULE self = ModuleOf(&SomeFunction);                    // no reference taken
//   if (!ModuleOf(&g_state, ModuleHold::PinForever)) return;   // never unloaded from now on
//
// Null when the address lies in no module.

#include <windows.h>

namespace vexlo::win {

enum class ModuleHold {
  None,        // the module's reference count is left alone
  PinForever,  // the module stays loaded until the process ends
};

template <class T>
HMODULE ModuleOf(T* address, ModuleHold hold = ModuleHold::None) {
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                      (hold == ModuleHold::PinForever ? GET_MODULE_HANDLE_EX_FLAG_PIN
                                                      : GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
  HMODULE module = nullptr;
  return GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(address), &module) ? module : nullptr;
}

}  // namespace vexlo::win
