#pragma once
// The camera pixel view of this process: the file mapping the camera block names, opened
// with write access the first time a camera layer is drawn and kept until the process ends,
// even if the block names another mapping later.

#include <cstddef>
#include <cstdint>

namespace vcam {

struct CameraPixels {
  const uint8_t* pixels = nullptr;  // null while the mapping could not be opened
  size_t bytes = 0;                 // the view's size as the memory manager reports it
};

// The open view, or an attempt to open `name` when none is open yet.
CameraPixels OpenCameraPixels(const wchar_t* name);

}  // namespace vcam
