#pragma once
// The capture library's own part of sg_Shared (the first bytes of CShared::LibraryState0):
// where the presentation method tables lie, measured once per bitness by the process that
// installs the hook, and who hosts the 64-bit hook. Offsets, never pointers: 32-bit and
// 64-bit processes share the record.

#include <cstddef>
#include <cstdint>

#include "zelt.h"

namespace zelt {

// Offsets from their module's load address of the method tables a game's device and swap
// chains use; 0 where not measured.
struct MethodTableOffsets {
  int32_t Measured;       // non-zero once a measurement ran in a process of this bitness
  int32_t D3D9Device;     // IDirect3DDevice9 (in d3d9)
  int32_t D3D9DeviceEx;   // IDirect3DDevice9Ex (in d3d9)
  int32_t D3D9SwapChain;  // IDirect3DSwapChain9 (in d3d9)
  int32_t DxgiSwapChain;  // IDXGISwapChain of a Direct3D 11 device (in dxgi)
};
static_assert(sizeof(MethodTableOffsets) == 20);

struct HookState {
  MethodTableOffsets Tables[2];  // [0] for 32-bit processes, [1] for 64-bit ones
  uint32_t HookHostProcessId;    // the running 64-bit hook host, 0 for none
};
static_assert(offsetof(HookState, Tables) == 0);
static_assert(offsetof(HookState, HookHostProcessId) == 40);
static_assert(sizeof(HookState) <= sizeof(CShared::LibraryState0));

inline HookState& HookStateOf(CShared& shared) {
  return *reinterpret_cast<HookState*>(shared.LibraryState0);
}

inline constexpr int kOwnBitness = sizeof(void*) == 8 ? 1 : 0;

// The 64-bit hook host, in this folder below the 32-bit library.
inline constexpr wchar_t kHookHostFolder[] = L"x64";
inline constexpr wchar_t kHookHostProgram[] = L"zelt_hook_host.exe";

}  // namespace zelt
