#include "profile_io.h"

#include <windows.h>

#include <new>

#include "layer_kinds.h"
#include "scoped_handle.h"

namespace vexlo {

namespace {

using FileHandle = win::UniqueHandle;  // INVALID_HANDLE_VALUE counts as no file

HANDLE OpenForReading(const std::wstring& path, ProfileAccess access) {
  const DWORD rights =
      access == ProfileAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  return CreateFileW(path.c_str(), rights, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

LayerRecord RecordFromEntry(const ProfileEntry& entry) {
  LayerRecord layer;
  layer.Id = entry.Id;
  layer.Kind = entry.Kind;
  layer.Visible = entry.Visible;
  layer.Screen = entry.Screen;
  layer.Image = entry.Image;
  layer.Text = entry.Text;
  return layer;
}

// Calls TAKE for each entry of the open file, in file order, until it returns false (the
// reading then stops there); false on a failed read.
template <class Take>
bool ReadEntries(HANDLE file, Take take) {
  ProfileFileReader reader(file);
  uint32_t count = 0;
  if (!ReadLayerCount(reader, count)) return false;
  ProfileEntry entry;
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadProfileEntry(reader, entry)) return false;
    if (!take(entry)) break;
  }
  return true;
}

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
  const uint8_t* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written != chunk) return false;
    data += written;
    left -= written;
  }
  return true;
}

// Writing in place refuses a read-only file or a folder; a rename onto them need not (Wine
// replaces a read-only file), so they are refused before anything is written.
bool MayReplace(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ||
         !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

}  // namespace

bool ReadProfileIntoScene(const std::wstring& path, ProfileAccess access, StudioScene& scene,
                          CameraLayerInfo& cameraBlock) noexcept {
  try {
    FileHandle file(OpenForReading(path, access));
    if (!file) return false;
    SceneList fileOrder;
    const bool complete = ReadEntries(file.Get(), [&](const ProfileEntry& entry) {
      const LayerKindRow* row = FindLayerKind(entry.Kind);
      if (row && row->usesCameraBlock) {
        scene.CameraName = entry.CameraName;
        cameraBlock = entry.Camera;
      }
      fileOrder.push_back(RecordFromEntry(entry));
      return true;
    });
    // Each entry goes to the front, so the file's last entry ends on top; done in one step
    // so a long damaged file costs no more than its length.
    scene.Layers.insert(scene.Layers.begin(), fileOrder.rbegin(), fileOrder.rend());
    if (complete) TakeSnapshot(scene);
    return complete;
  } catch (const std::bad_alloc&) {
    return false;  // a file with more layers than memory holds reads as a failed read
  }
}

bool ReadProfileForFilter(const std::wstring& path, std::vector<ProfileEntry>& entries,
                          CameraLayerInfo& cameraBlock, size_t maxEntries) noexcept {
  try {
    FileHandle file(OpenForReading(path, ProfileAccess::Read));
    if (!file) return false;
    return ReadEntries(file.Get(), [&](ProfileEntry& entry) {
      if (entries.size() >= maxEntries) return false;
      const LayerKindRow* row = FindLayerKind(entry.Kind);
      if (!row) return true;  // a kind this build does not know is skipped
      if (row->prepareLoaded) row->prepareLoaded(row->entryRecordIn(entry));
      if (row->usesCameraBlock) {
        entry.CameraName.clear();
        cameraBlock = entry.Camera;
      }
      entries.push_back(entry);
      return entries.size() < maxEntries;
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::wstring TemporarySavePath(const std::wstring& path) { return path + L".vxsave"; }

bool ReplaceFileContents(const std::wstring& path, const std::vector<uint8_t>& bytes) noexcept {
  try {
    if (!MayReplace(path)) return false;
    // One fixed name per target: a file left by an interrupted save is simply written over.
    const std::wstring temporary = TemporarySavePath(path);
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    // A failed close can lose what was written: it counts as a failed write.
    written = CloseHandle(file.Take()) != FALSE && written;
    if (written &&
        MoveFileExW(temporary.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool WriteProfileFile(const std::wstring& path, const SceneList& layers,
                      const std::wstring& cameraName, const CameraLayerInfo& cameraBlock) noexcept {
  try {
    return ReplaceFileContents(path, SerializeProfile(layers, cameraName, cameraBlock));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace vexlo
