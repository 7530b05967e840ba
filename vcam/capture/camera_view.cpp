#include "camera_view.h"

#include <windows.h>

#include "mapped_bytes.h"

namespace vcam {

namespace {

SRWLOCK g_cameraViewLock = SRWLOCK_INIT;
CameraPixels g_cameraView;

}  // namespace

CameraPixels OpenCameraPixels(const wchar_t* name) {
  AcquireSRWLockExclusive(&g_cameraViewLock);
  if (!g_cameraView.pixels && name && *name) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
    const size_t bytes = BytesMappedFrom(view);
    if (view && bytes) {
      // Handle and view stay open for the life of the process.
      g_cameraView.pixels = static_cast<const uint8_t*>(view);
      g_cameraView.bytes = bytes;
    } else {
      if (view) UnmapViewOfFile(view);
      if (mapping) CloseHandle(mapping);
    }
  }
  const CameraPixels result = g_cameraView;
  ReleaseSRWLockExclusive(&g_cameraViewLock);
  return result;
}

}  // namespace vcam
