#include "game_pixels.h"

#include <windows.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "named_mutex.h"
#include "scoped_handle.h"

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
vexlo::win::NamedMutex& CreationLock() {
  static vexlo::win::NamedMutex lock = vexlo::win::NamedMutex::Create(vexlo::names::kZeltLock);
  return lock;
}

constexpr std::chrono::milliseconds kCreationLockBound{5000};

uint8_t* MapPixels(const wchar_t* name, const GamePixelHeader& wanted) {
  vexlo::win::NamedMutex& creationLock = CreationLock();
  if (!creationLock) return nullptr;
  const std::unique_lock<vexlo::win::NamedMutex> lock(creationLock, kCreationLockBound);
  if (!lock.owns_lock()) return nullptr;

  const uint64_t bytes = GamePixelMappingBytes(wanted);
  vexlo::win::UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr,
                                                      PAGE_READWRITE,
                                                      static_cast<DWORD>(bytes >> 32),
                                                      static_cast<DWORD>(bytes & 0xFFFFFFFFu),
                                                      name));
  const bool created = mapping && GetLastError() != ERROR_ALREADY_EXISTS;
  if (!mapping) return nullptr;
  vexlo::win::UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
  MEMORY_BASIC_INFORMATION info{};
  if (!view || VirtualQuery(view.Get(), &info, sizeof(info)) != sizeof(info)) return nullptr;
  auto* header = static_cast<GamePixelHeader*>(view.Get());
  if (created) {
    std::memcpy(header, &wanted, sizeof(wanted));
  } else if (info.RegionSize < sizeof(GamePixelHeader) ||
             !IsUsableGamePixelHeader(*header, info.RegionSize)) {
    return nullptr;
  }
  // The mapping handle stays open with the view for the life of the process.
  mapping.Take();
  return static_cast<uint8_t*>(view.Take());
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
