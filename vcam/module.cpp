// The virtual camera module. Its filter is not built yet; the module exports the frame
// records and links the capture library.

#include <windows.h>

#include "zelt.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  // The capture library is linked at load time; the module does not load without it.
  (void)&sg_Shared;
  return TRUE;
}
