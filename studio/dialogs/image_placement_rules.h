#pragma once
// The image layer dialog's rules without its window: the path it sends and where a new
// picture is placed.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "layer_records.h"

namespace vexlo::dialogs {

inline constexpr wchar_t kUnsupportedImageMessage[] = L"Image file format is not supported!";
inline constexpr wchar_t kImagePathTooLongMessage[] =
    L"The picture's full path is longer than 259 characters, so the virtual camera could not "
    L"open it. Move the picture to a folder with a shorter path and choose it again.";

// The message for a picture beyond the size limit, with its size, before anything decodes it.
std::wstring PictureTooLargeMessage(uint32_t width, uint32_t height);

// Characters of a path the record holds with its terminating zero.
inline constexpr size_t kMaxImagePathChars = kMaxPathChars - 1;

// Where a new picture of WIDTH x HEIGHT pixels goes: at 0.2, 0.2, as large as it is in the
// 940 x 529 preview; one wider than the picture becomes 0.6 wide, then one still taller
// than the picture 0.6 tall, both keeping its aspect. Nothing for an empty picture.
std::optional<LayerRect> NewImagePlacement(int width, int height);

enum class ImagePathStatus {
  Ready,    // FullPath is absolute and fits the record
  Empty,    // nothing typed or chosen
  TooLong,  // the full path does not fit the record whole
  Invalid,  // the system could not make a full path of it
};
struct PreparedImagePath {
  ImagePathStatus status = ImagePathStatus::Empty;
  std::wstring fullPath;
};
// The path the layer record carries for what the path field holds: a relative path is made
// absolute against the current folder (the filter runs in another process, with another
// current folder), and a path the record cannot hold whole is refused, never cut.
PreparedImagePath PrepareImagePath(const std::wstring& typed);

// A zeroed record with id 0, the path (zero-terminated) and the placement. FULLPATH must
// come from PrepareImagePath as Ready.
ImageLayerInfo BuildImageRecord(const std::wstring& fullPath, const LayerRect& placement);

}  // namespace vexlo::dialogs
