#pragma once
// Finding and patching the method tables of a game's Direct3D objects. The hook patches
// slots of the tables the Direct3D modules share between all their objects, so one patch
// reaches every device and swap chain of the game, whenever it was made.

#include <windows.h>

#include <cstdint>

#include "hook_state.h"

namespace zelt {

// Positions in the interfaces' method tables (IUnknown's three methods first).
namespace slots {
inline constexpr int kUnknownRelease = 2;
inline constexpr int kD3D9DeviceReset = 16;
inline constexpr int kD3D9DevicePresent = 17;
inline constexpr int kD3D9DeviceExPresentEx = 121;
inline constexpr int kD3D9DeviceExResetEx = 132;
inline constexpr int kD3D9SwapChainPresent = 3;
inline constexpr int kDxgiSwapChainPresent = 8;
inline constexpr int kDxgiSwapChainResizeBuffers = 13;
inline constexpr int kDxgiSwapChain1Present1 = 22;
}  // namespace slots

// The bytes of a loaded module's image.
struct ModuleImage {
  uintptr_t base = 0;
  size_t size = 0;
  bool Contains(uintptr_t address) const { return address >= base && address - base < size; }
};
ModuleImage ImageOf(HMODULE module);

// The table at OFFSET in IMAGE when its first SLOTCOUNT entries all point into the image's
// code, else null (a measurement of another build of the module, or none).
void** TableAt(const ModuleImage& image, int32_t offset, int slotCount);

// The table in IMAGE whose slot SLOT holds METHOD and whose slot OTHERSLOT holds OTHER (when
// OTHER is not 0), scanning the image's read-only data; null when there is none. Used with
// the method offsets the virtual camera publishes.
void** TableHolding(const ModuleImage& image, uintptr_t method, int slot, uintptr_t other,
                    int otherSlot);

// Puts REPLACEMENT into the slot and returns what was there (null when the page could not be
// made writable). A slot that holds REPLACEMENT already is left alone and returns it.
void* PatchSlot(void** slot, void* replacement);

// Patches SLOT of TABLE with HOOK. *ORIGINAL is set before the slot changes, so a game
// thread that meets the hook at once finds the method to pass on to; a table whose slot
// holds another method than the original of an earlier patch is left alone.
template <class Fn>
void PatchMethod(void** table, int slot, Fn hook, Fn* original) {
  void* current = table[slot];
  if (current == reinterpret_cast<void*>(hook)) return;
  if (*original && current != reinterpret_cast<void*>(*original)) return;
  if (!*original) *original = reinterpret_cast<Fn>(current);
  PatchSlot(table + slot, reinterpret_cast<void*>(hook));
}

// Measures the tables of this process's Direct3D 9 and DXGI modules by making a device and
// a swap chain on a hidden window. Run by the process that installs the hook, never in a
// game.
MethodTableOffsets MeasureMethodTables();

}  // namespace zelt
