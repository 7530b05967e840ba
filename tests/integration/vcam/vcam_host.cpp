// A host for the virtual camera module, copied under the names of the studio, the encoder
// and other programs: loads the module by full path, tells the test, waits, unloads it.
//
//   vcam_host MODULE LOADED_EVENT RELEASE_EVENT
// Exit code: 10 + the module's EncoderWithStudio flag after it unloaded the module; 1 when
// the module could not be loaded, 2 when the events could not be opened or the wait failed.

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  HANDLE loaded = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
  HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
  if (!loaded || !release) return 2;
  // The module's own folder supplies zelt.dll.
  HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return 1;
  using Flag = LONG(WINAPI*)();
  auto encoderWithStudio = reinterpret_cast<Flag>(
      reinterpret_cast<void*>(GetProcAddress(module, "VcsTestEncoderWithStudio")));
  const LONG flag = encoderWithStudio ? encoderWithStudio() : -1;
  SetEvent(loaded);
  const DWORD waited = WaitForSingleObject(release, 30000);
  FreeLibrary(module);
  if (waited != WAIT_OBJECT_0) return 2;
  return flag < 0 ? 3 : 10 + flag;
}
