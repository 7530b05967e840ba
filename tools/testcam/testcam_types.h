#pragma once
// The media types of the test camera: one VIDEOINFOHEADER type per format and size, 25 fps.

#include <windows.h>
#include <dshow.h>

#include <optional>

#include "ds_media_type.h"
#include "test_pattern.h"

namespace testcam {

struct CamMode {
  CamFormat format;
  FrameSize size;
  bool operator==(const CamMode&) const = default;
};

// The capabilities, in order (all sizes of the first format, then the next format ...).
int ModeCount();
CamMode ModeAt(int index);

GUID Subtype(CamFormat format);
CMediaType MakeModeType(const CamMode& mode);
// The mode a media type asks for, or nothing when the camera does not offer it.
std::optional<CamMode> FindMode(const AM_MEDIA_TYPE& type);

}  // namespace testcam
