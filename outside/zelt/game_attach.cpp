#include "game_attach.h"

#include <windows.h>

#include <atomic>

#include "game_hooks.h"
#include "hook_rules.h"
#include "module_of.h"

namespace zelt {
namespace {

enum State : int { Undecided, NotAGame, Attaching };
std::atomic<int> g_state{Undecided};

// The hook thread looks for graphics modules and measured tables this long after the game
// was reached (a game may load its Direct3D module after its first window).
constexpr DWORD kAttachWindowMs = 20000;
constexpr DWORD kAttachPollMs = 50;

bool HasGraphicsModule() {
  return GetModuleHandleW(L"d3d9.dll") || GetModuleHandleW(L"dxgi.dll") ||
         GetModuleHandleW(L"opengl32.dll");
}

// Processes that hold the virtual camera or the camera capture filter are capture programs,
// whatever else they load.
bool HoldsOurFilters() {
  return GetModuleHandleW(L"zelt_vcs.ax") || GetModuleHandleW(L"viewgrab.ax");
}

bool IsExcludedProcess() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return true;
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p; ++p) {
    if (*p == L'\\' || *p == L'/') name = p + 1;
  }
  return IsExcludedProgram(name) || HoldsOurFilters();
}

DWORD WINAPI AttachThread(void*) {
  bool d3d9 = false, dxgi = false, opengl = false;
  const DWORD start = GetTickCount();
  while (!(d3d9 && dxgi && opengl) && GetTickCount() - start < kAttachWindowMs) {
    if (!d3d9) d3d9 = InstallD3D9Hooks();
    if (!dxgi) dxgi = InstallDxgiHooks();
    if (!opengl) opengl = InstallOpenGlHooks();
    Sleep(kAttachPollMs);
  }
  return 0;
}

}  // namespace

void MarkHookInstaller() { g_state.store(NotAGame); }

void OnHookCallback() {
  if (g_state.load(std::memory_order_relaxed) != Undecided) return;
  if (IsExcludedProcess()) {
    g_state.store(NotAGame);
    return;
  }
  if (!HasGraphicsModule()) return;  // perhaps at a later callback
  int expected = Undecided;
  if (!g_state.compare_exchange_strong(expected, Attaching)) return;
  // Patched methods point into this library: it must never be unloaded from the game, even
  // when the hook that brought it is removed.
  if (!vexlo::win::ModuleOf(&OnHookCallback, vexlo::win::ModuleHold::PinForever)) return;
  HANDLE thread = CreateThread(nullptr, 0, AttachThread, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
}

}  // namespace zelt
