#include "game_pixels.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace zelt {
namespace {

// Views stay mapped for the life of the process; a second call with the same name in one
// process gets the same view.
struct OpenPixelMapping {
  std::wstring name;
  uint8_t* view;
};
std::mutex g_mappingsLock;
std::vector<OpenPixelMapping> g_mappings;

// Serialises the creation and first header write of a mapping across processes, so that
// an opener never reads a header that is still being written.
HANDLE CreationLock() {
  static HANDLE lock = CreateMutexW(nullptr, FALSE, L"zelt_vcs_shared_zelt_lock");
  return lock;
}

uint8_t* MapPixels(const wchar_t* name, const GamePixelHeader& wanted) {
  HANDLE lock = CreationLock();
  if (!lock) return nullptr;
  const DWORD waited = WaitForSingleObject(lock, 5000);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return nullptr;

  uint8_t* result = nullptr;
  const uint64_t bytes = GamePixelMappingBytes(wanted);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                      static_cast<DWORD>(bytes >> 32),
                                      static_cast<DWORD>(bytes & 0xFFFFFFFFu), name);
  const bool created = mapping && GetLastError() != ERROR_ALREADY_EXISTS;
  void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
  MEMORY_BASIC_INFORMATION info{};
  if (view && VirtualQuery(view, &info, sizeof(info)) == sizeof(info)) {
    auto* header = static_cast<GamePixelHeader*>(view);
    if (created) {
      std::memcpy(header, &wanted, sizeof(wanted));
      result = static_cast<uint8_t*>(view);
    } else if (info.RegionSize >= sizeof(GamePixelHeader) &&
               IsUsableGamePixelHeader(*header, info.RegionSize)) {
      result = static_cast<uint8_t*>(view);
    }
  }
  if (!result) {
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
  }
  // On success the mapping handle stays open with the view for the life of the process.
  ReleaseMutex(lock);
  return result;
}

}  // namespace
}  // namespace zelt

bool CVideoFrame::CreateSharedPixel(uint8_t** pixels, int32_t width, int32_t height,
                                    const wchar_t* mappingName, int32_t maxFramesPerSecond,
                                    int32_t bytesPerPixel, int32_t rowAlignment) {
  if (!pixels || !mappingName || !*mappingName) return false;
  GamePixelHeader wanted;
  if (!zelt::MakeGamePixelHeader(width, height, maxFramesPerSecond, bytesPerPixel,
                                 rowAlignment, &wanted)) {
    return false;
  }
  try {
    std::lock_guard<std::mutex> guard(zelt::g_mappingsLock);
    uint8_t* view = nullptr;
    for (const auto& open : zelt::g_mappings) {
      if (open.name == mappingName) view = open.view;
    }
    if (!view) {
      view = zelt::MapPixels(mappingName, wanted);
      if (!view) return false;
      zelt::g_mappings.push_back({mappingName, view});
    }
    const auto* header = reinterpret_cast<const GamePixelHeader*>(view);
    Form.Width = header->Width;
    Form.Height = header->Height;
    Form.Pitch = header->Pitch;
    Form.BytesPerPixel = header->BytesPerPixel;
    *pixels = view + sizeof(GamePixelHeader);
    return true;
  } catch (...) {
    return false;  // nothing may cross the module boundary
  }
}
