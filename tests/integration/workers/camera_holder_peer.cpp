// camera_holder_peer.exe READY: enters itself in the camera holder table as the filter
// module does in a process other than the studio, sets the event READY and waits to be
// killed (it never leaves the table by itself).

#include <windows.h>

#include "camera_holders.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 || !vexlo::RegisterCameraHolder()) return 1;
  if (HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1])) SetEvent(ready);
  Sleep(INFINITE);
  return 0;
}
