#pragma once
// The profile file: a uint32 layer count N, then N entries bottom layer first. An entry is
// id, kind and visible (uint32 each) and a payload by kind: the screen, image or text record;
// for a camera a uint32 name length n, n UTF-16 characters without terminator and the
// camera record; nothing for any other kind. No header, version or checksum.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layer_records.h"
#include "scene_records.h"

namespace vexlo {

inline constexpr size_t kEntryHeaderBytes = 12;

// Longest camera name a file may carry. Device friendly names are far shorter; a larger
// count can only come from a damaged file, and is read as a failure.
inline constexpr uint32_t kMaxCameraNameChars = 1024;

// One entry as it stands in the file.
struct ProfileEntry {
  int32_t Id = 0;
  int32_t Kind = 0;
  int32_t Visible = 0;
  ScreenLayerInfo Screen{};
  ImageLayerInfo Image{};
  TextLayerInfo Text{};
  std::wstring CameraName;
  CameraLayerInfo Camera{};
};

// Reads an open file from its current position and never past its end: a read asks for
// exactly the bytes it needs and fails, reading nothing, when fewer remain.
class ProfileFileReader {
 public:
  explicit ProfileFileReader(HANDLE file);
  bool Read(void* destination, uint64_t bytes);
  uint64_t Remaining() const { return remaining_; }

 private:
  HANDLE file_;
  uint64_t remaining_ = 0;
};

bool ReadLayerCount(ProfileFileReader& reader, uint32_t& count);

// Reads one entry. False when the file ends before the entry does; a short payload counts as
// a failed read, so a damaged entry is never taken half-filled.
bool ReadProfileEntry(ProfileFileReader& reader, ProfileEntry& entry);

// The bytes of the file for LAYERS (topmost first). Camera entries carry CAMERANAME and
// CAMERABLOCK, the live shared camera record; a name longer than kMaxCameraNameChars is cut
// there so the file always reads back.
std::vector<uint8_t> SerializeProfile(const SceneList& layers, const std::wstring& cameraName,
                                      const CameraLayerInfo& cameraBlock);

// How a filter takes a screen record from a file: its working fields start clear and the
// size at adding time is the stored placement size.
void PrepareLoadedScreenRecord(ScreenLayerInfo& screen);

}  // namespace vexlo
