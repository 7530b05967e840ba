// register_module.exe PATH: LoadLibrary + DllRegisterServer of one COM server module, for
// the host-side test scripts that need a filter registered in the test prefix.

#include <windows.h>

#include <cstdio>

#include "capture_device.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("register_module PATH\n", stderr);
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HRESULT hr = vexlo::tools::RegisterModule(argv[1]);
  CoUninitialize();
  if (FAILED(hr)) {
    fwprintf(stderr, L"register_module: %ls: %ls\n", argv[1], vexlo::tools::HresultText(hr).c_str());
    return 1;
  }
  return 0;
}
