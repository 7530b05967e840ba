#include "profile_format.h"

#include <cstring>

#include "layer_kinds.h"

namespace vexlo {

namespace {

// Offsets 36, 40 and 84 of the screen record, inside its filter work area.
constexpr size_t kScreenWorkOffsets[] = {36, 40, 84};

void Append(std::vector<uint8_t>& bytes, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + size);
}

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value) {
  const uint8_t le[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                         static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Append(bytes, le, sizeof(le));
}

bool ReadU32(ProfileFileReader& reader, uint32_t& value) {
  uint8_t le[4];
  if (!reader.Read(le, sizeof(le))) return false;
  value = le[0] | (le[1] << 8) | (le[2] << 16) | (static_cast<uint32_t>(le[3]) << 24);
  return true;
}

bool ReadI32(ProfileFileReader& reader, int32_t& value) {
  uint32_t raw;
  if (!ReadU32(reader, raw)) return false;
  value = static_cast<int32_t>(raw);
  return true;
}

// The camera's name (cut at kMaxCameraNameChars), then the live camera block.
void AppendCameraPayload(std::vector<uint8_t>& bytes, const std::wstring& cameraName,
                         const CameraLayerInfo& cameraBlock) {
  const uint32_t chars = static_cast<uint32_t>(
      cameraName.size() < kMaxCameraNameChars ? cameraName.size() : kMaxCameraNameChars);
  AppendU32(bytes, chars);
  Append(bytes, cameraName.data(), chars * sizeof(wchar_t));
  Append(bytes, &cameraBlock, sizeof(cameraBlock));
}

bool ReadCameraPayload(ProfileFileReader& reader, ProfileEntry& entry) {
  uint32_t chars;
  if (!ReadU32(reader, chars)) return false;
  if (chars > kMaxCameraNameChars) return false;
  std::wstring name(chars, L'\0');
  if (chars && !reader.Read(name.data(), uint64_t{chars} * sizeof(wchar_t))) return false;
  // The name ends at a zero inside the characters, as a zero-terminated buffer would.
  name.resize(wcsnlen(name.c_str(), name.size()));
  if (!reader.Read(&entry.Camera, sizeof(entry.Camera))) return false;
  entry.CameraName = std::move(name);
  return true;
}

}  // namespace

ProfileFileReader::ProfileFileReader(HANDLE file) : file_(file) {
  LARGE_INTEGER size{}, position{}, zero{};
  if (GetFileSizeEx(file_, &size) && SetFilePointerEx(file_, zero, &position, FILE_CURRENT) &&
      size.QuadPart >= position.QuadPart) {
    remaining_ = static_cast<uint64_t>(size.QuadPart - position.QuadPart);
  }
}

bool ProfileFileReader::Read(void* destination, uint64_t bytes) {
  if (bytes > remaining_) return false;
  auto* out = static_cast<uint8_t*>(destination);
  while (bytes > 0) {
    const DWORD chunk = bytes > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes);
    DWORD got = 0;
    if (!ReadFile(file_, out, chunk, &got, nullptr) || got != chunk) {
      remaining_ = 0;  // the file changed under us; read nothing more
      return false;
    }
    out += got;
    bytes -= got;
    remaining_ -= got;
  }
  return true;
}

bool ReadLayerCount(ProfileFileReader& reader, uint32_t& count) { return ReadU32(reader, count); }

bool ReadProfileEntry(ProfileFileReader& reader, ProfileEntry& entry) {
  entry = ProfileEntry{};
  if (!ReadI32(reader, entry.Id) || !ReadI32(reader, entry.Kind) ||
      !ReadI32(reader, entry.Visible)) {
    return false;
  }
  const LayerKindRow* row = FindLayerKind(entry.Kind);
  if (!row) return true;  // another kind carries no payload
  if (row->usesCameraBlock) return ReadCameraPayload(reader, entry);
  return reader.Read(row->entryRecordIn(entry), row->recordSize);
}

std::vector<uint8_t> SerializeProfile(const SceneList& layers, const std::wstring& cameraName,
                                      const CameraLayerInfo& cameraBlock) {
  std::vector<uint8_t> bytes;
  AppendU32(bytes, static_cast<uint32_t>(layers.size()));
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const LayerRecord& layer = *it;
    AppendU32(bytes, static_cast<uint32_t>(layer.Id));
    AppendU32(bytes, static_cast<uint32_t>(layer.Kind));
    AppendU32(bytes, static_cast<uint32_t>(layer.Visible));
    const LayerKindRow* row = FindLayerKind(layer.Kind);
    if (!row) continue;  // another kind carries no payload
    if (row->usesCameraBlock) {
      AppendCameraPayload(bytes, cameraName, cameraBlock);
    } else {
      Append(bytes, RecordIn(*row, layer), row->recordSize);
    }
  }
  return bytes;
}

void PrepareLoadedScreenRecord(ScreenLayerInfo& screen) {
  auto* bytes = reinterpret_cast<uint8_t*>(&screen);
  for (size_t offset : kScreenWorkOffsets) std::memset(bytes + offset, 0, sizeof(int32_t));
  screen.AddedWidth = screen.Placement.Width;
  screen.AddedHeight = screen.Placement.Height;
}

}  // namespace vexlo
