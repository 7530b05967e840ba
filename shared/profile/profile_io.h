#pragma once
// Reading and writing profile files on disk, for the studio and for the filter.

#include <cstdint>
#include <string>
#include <vector>

#include "layer_records.h"
#include "profile_format.h"
#include "scene_records.h"

namespace vexlo {

// The load at start opens read-only; the load through the dialog asks for read and write
// access, so a file the user cannot write is refused there as before. Both share reading.
enum class ProfileAccess { Read, ReadWrite };

// The studio's reader. Puts each entry at the front of SCENE.Layers (so the last entry ends
// on top); a camera entry sets SCENE.CameraName and CAMERABLOCK, the shared camera record.
// A layer of an unknown kind is kept without payload. True when the file was read to the
// end; then the snapshot is taken. On a failed read the layers read so far stay, the
// snapshot is left alone and the result is false.
bool ReadProfileIntoScene(const std::wstring& path, ProfileAccess access, StudioScene& scene,
                          CameraLayerInfo& cameraBlock) noexcept;

// The filter's reader. ENTRIES receives the layers to add, in file order (the filter puts
// each at the front): screen records prepared as a filter takes them, camera names dropped,
// entries of unknown kinds skipped. Each camera record is copied to CAMERABLOCK as it is
// read. A failed read ends the reading with false; the entries read so far stay. The
// reading stops once MAXENTRIES entries are kept, so a file of any length costs no more
// time or memory than a full scene; camera records after that point are not copied.
bool ReadProfileForFilter(const std::wstring& path, std::vector<ProfileEntry>& entries,
                          CameraLayerInfo& cameraBlock,
                          size_t maxEntries = SIZE_MAX) noexcept;

// Writes the scene to PATH. The bytes go to TemporarySavePath(PATH), which replaces
// PATH only once it is complete and flushed; on any failure the result is false, PATH keeps
// its previous contents and the temporary file is removed.
bool WriteProfileFile(const std::wstring& path, const SceneList& layers,
                      const std::wstring& cameraName, const CameraLayerInfo& cameraBlock) noexcept;

// The file a save writes before it replaces PATH: PATH with ".vxsave" appended.
std::wstring TemporarySavePath(const std::wstring& path);

// The replacing write itself, for any bytes.
bool ReplaceFileContents(const std::wstring& path, const std::vector<uint8_t>& bytes) noexcept;

}  // namespace vexlo
