// zelt_hook_host.exe STUDIO-PROCESS-ID
// The 64-bit hook host: a hook reaches only programs of its own bitness, so the 32-bit
// studio starts this program (from the x64 folder below its capture library) to hook 64-bit
// games with the 64-bit library. It lives as long as the studio: it ends when that process
// ends, or at once when the id is missing or names no running process.

#include <windows.h>

#include <cwchar>
#include <cstdlib>

#include "zelt.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  wchar_t* end = nullptr;
  const unsigned long studioId = std::wcstoul(commandLine, &end, 10);
  if (studioId == 0 || end == commandLine) return 2;
  HANDLE studio = OpenProcess(SYNCHRONIZE, FALSE, studioId);
  if (!studio) return 2;
  // Without the CBT hook (Wine refuses a second one while a hook of an ended host lingers),
  // running games are still reached and the frames still watched.
  CShared::HookCBT_Install();
  // The hooks belong to this thread: it stays, taking its messages, until the studio ends.
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &studio, FALSE, INFINITE, QS_ALLINPUT);
    if (woke != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  CloseHandle(studio);
  return 0;
}
