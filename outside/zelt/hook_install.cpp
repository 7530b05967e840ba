// Installing the game-capture hook. The process that installs it (the studio, or the 64-bit
// hook host for the 32-bit studio) keeps a global CBT hook, which brings the library into
// every program of its bitness at its next window event, so into games started later; a
// message hook on the thread of each window already open, with a posted WM_NULL, brings it
// into games that were running before. A service thread in the installing process measures
// the method tables once, reaches the running games, and watches the frames: since a game
// that crashed or stopped presenting cannot say so, it is the one that clears the
// frames-arriving field.

#include <windows.h>

#include <atomic>
#include <set>
#include <string>

#include "game_attach.h"
#include "game_frame_sync.h"
#include "hook_rules.h"
#include "hook_state.h"
#include "method_tables.h"
#include "object_names.h"
#include "zelt.h"
#include "module_of.h"

namespace zelt {
namespace {

std::atomic<bool> g_installed{false};
HHOOK g_cbtHook = nullptr;

HMODULE OwnModule() { return vexlo::win::ModuleOf(&OwnModule); }

LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0) OnHookCallback();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK GetMessageProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0) OnHookCallback();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool SameBitness(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return false;
  BOOL otherWow64 = FALSE, ownWow64 = FALSE;
  const bool known = IsWow64Process(process, &otherWow64) &&
                     IsWow64Process(GetCurrentProcess(), &ownWow64);
  CloseHandle(process);
  return known && otherWow64 == ownWow64;
}

// Threads of other processes' top-level windows already given a message hook. The hooks
// belong to the service thread and go with it, at the end of the installing process.
struct Reach {
  std::set<DWORD> threads;
};

BOOL CALLBACK ReachWindow(HWND window, LPARAM context) {
  auto* reach = reinterpret_cast<Reach*>(context);
  DWORD processId = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &processId);
  if (thread == 0 || processId == GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  if (reach->threads.count(thread)) return TRUE;
  reach->threads.insert(thread);
  if (!SameBitness(processId)) return TRUE;
  if (SetWindowsHookExW(WH_GETMESSAGE, GetMessageProc, OwnModule(), thread)) {
    PostMessageW(window, WM_NULL, 0, 0);
  }
  return TRUE;
}

// The game-frame pixels' header, for the watchdog; null until the mapping can be opened.
const GamePixelHeader* OpenPixelHeader() {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, vexlo::names::kGamePixels);
  if (!mapping) return nullptr;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(GamePixelHeader));
  CloseHandle(mapping);
  return static_cast<const GamePixelHeader*>(view);
}

// Clears the frames-arriving field once the game stopped presenting (or exited, crashed,
// hid its window: it then writes no more frames).
void WatchFrames(const GamePixelHeader* header) {
  if (sg_ProcStats.GameFramesArriving == 0) return;
  const uint32_t tick = header ? std::atomic_ref<uint32_t>(const_cast<uint32_t&>(header->WriterTick))
                                     .load(std::memory_order_relaxed)
                               : 0;
  if (!header || FramesStopped(tick, GetTickCount())) sg_ProcStats.GameFramesArriving = 0;
}

#if !defined(_WIN64)
// Starts the 64-bit hook host for 64-bit games, handing it this process's id: it ends when
// this process ends.
void StartHookHost() {
  if (!GetModuleHandleW(L"kernel32.dll")) return;
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) return;  // 32-bit Windows
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(OwnModule(), path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  std::wstring program(path, n);
  program.erase(program.find_last_of(L'\\') + 1);
  program += kHookHostFolder;
  program += L'\\';
  program += kHookHostProgram;
  std::wstring command = L"\"" + program + L"\" " + std::to_wstring(GetCurrentProcessId());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                     CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
    HookStateOf(sg_Shared).HookHostProcessId = info.dwProcessId;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
}
#endif

constexpr DWORD kReachPeriodMs = 2000;

DWORD WINAPI ServiceThread(void*) {
  try {
    HookStateOf(sg_Shared).Tables[kOwnBitness] = MeasureMethodTables();
#if !defined(_WIN64)
    StartHookHost();
#endif
    Reach reach;
    const GamePixelHeader* header = nullptr;
    DWORD lastReach = 0;
    for (;;) {
      const DWORD now = GetTickCount();
      if (lastReach == 0 || now - lastReach >= kReachPeriodMs) {
        // Windows opened since the last round were reached by the CBT hook already; the
        // round only finds threads that made their windows before the hook existed.
        EnumWindows(ReachWindow, reinterpret_cast<LPARAM>(&reach));
        lastReach = now == 0 ? 1 : now;
      }
      if (!header) header = OpenPixelHeader();
      WatchFrames(header);
      // Message hooks need their thread to take messages now and then.
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, kWatchdogPeriodMs, QS_ALLINPUT);
    }
  } catch (...) {
    // nothing may leave the thread
  }
  return 0;
}

}  // namespace
}  // namespace zelt

BOOL CShared::HookCBT_Install() {
  if (zelt::g_installed.exchange(true)) return zelt::g_cbtHook != nullptr;
  zelt::MarkHookInstaller();
  zelt::g_cbtHook = SetWindowsHookExW(WH_CBT, zelt::CbtProc, zelt::OwnModule(), 0);
  HANDLE thread = CreateThread(nullptr, 0, zelt::ServiceThread, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
  return zelt::g_cbtHook != nullptr;
}
