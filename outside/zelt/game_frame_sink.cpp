#include "game_frame_sink.h"

#include <atomic>
#include <mutex>

#include "game_frame_sync.h"
#include "game_pixels.h"
#include "hook_rules.h"
#include "libyuv/convert_argb.h"
#include "libyuv/planar_functions.h"
#include "libyuv/scale_argb.h"
#include "object_names.h"
#include "zelt.h"

namespace zelt {
namespace {

// The pixels mapping, opened the first time a frame is wanted (the studio made it before it
// installed the hook) and kept for the life of the game.
struct PixelView {
  GamePixelHeader* header = nullptr;
  uint8_t* pixels = nullptr;
  uint64_t capacity = 0;
};

constexpr uint32_t kReopenMs = 1000;

std::mutex g_viewLock;
PixelView g_view;
uint32_t g_lastOpenTry = 0;
std::atomic<uint32_t> g_lastTaken{0};
std::atomic<uint32_t> g_lastDirect3DFrame{0};

PixelView OpenPixels() {
  std::lock_guard<std::mutex> hold(g_viewLock);
  if (g_view.header) return g_view;
  const uint32_t now = GetTickCount();
  if (g_lastOpenTry != 0 && now - g_lastOpenTry < kReopenMs) return g_view;
  g_lastOpenTry = now;
  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, vexlo::names::kGamePixels);
  if (!mapping) return g_view;
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  CloseHandle(mapping);  // the view keeps the mapping
  MEMORY_BASIC_INFORMATION info{};
  if (!view || VirtualQuery(view, &info, sizeof(info)) != sizeof(info) ||
      info.RegionSize < sizeof(GamePixelHeader) ||
      !IsUsableGamePixelHeader(*static_cast<GamePixelHeader*>(view), info.RegionSize)) {
    if (view) UnmapViewOfFile(view);
    return g_view;
  }
  g_view.header = static_cast<GamePixelHeader*>(view);
  g_view.pixels = static_cast<uint8_t*>(view) + sizeof(GamePixelHeader);
  g_view.capacity = PixelCapacity(*g_view.header);
  return g_view;
}

bool OwnsForeground() {
  DWORD owner = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &owner);
  return owner == GetCurrentProcessId();
}

WriterView WriterOf(GamePixelHeader& header) {
  WriterView writer;
  writer.processId =
      std::atomic_ref<uint32_t>(header.WriterProcessId).load(std::memory_order_relaxed);
  writer.tick = std::atomic_ref<uint32_t>(header.WriterTick).load(std::memory_order_relaxed);
  writer.foreground =
      std::atomic_ref<uint32_t>(header.WriterForeground).load(std::memory_order_relaxed) != 0;
  return writer;
}

// Copies the picture into a form-sized area of the pixels, turned to BGRA and top row first.
bool CopyPicture(const GamePicture& picture, const FrameForm& form, uint8_t* target) {
  // libyuv flips a picture given a negative height.
  const int32_t height = picture.bottomUp ? -picture.height : picture.height;
  const bool sameSize = form.width == picture.width && form.height == picture.height;
  if (sameSize) {
    if (picture.order == PixelOrder::Rgba) {
      return libyuv::ABGRToARGB(picture.pixels, picture.pitch, target, form.pitch,
                                picture.width, height) == 0;
    }
    return libyuv::ARGBCopy(picture.pixels, picture.pitch, target, form.pitch, picture.width,
                            height) == 0;
  }
  if (libyuv::ARGBScale(picture.pixels, picture.pitch, picture.width, height, target,
                        form.pitch, form.width, form.height, libyuv::kFilterBox) != 0) {
    return false;
  }
  if (picture.order == PixelOrder::Rgba) {
    return libyuv::ABGRToARGB(target, form.pitch, target, form.pitch, form.width,
                              form.height) == 0;
  }
  return true;
}

}  // namespace

bool GameFrameWanted(HWND window) {
  if (sg_ProcStats.ShowDesktop != 0) return false;
  if (window && (!IsWindowVisible(window) || IsIconic(window))) return false;
  const PixelView view = OpenPixels();
  if (!view.header) return false;
  const uint32_t now = GetTickCount();
  if (!FrameDue(g_lastTaken.load(std::memory_order_relaxed), now,
                view.header->MaxFramesPerSecond)) {
    return false;
  }
  if (!ShouldTakeFrame(GetCurrentProcessId(), OwnsForeground(), WriterOf(*view.header), now)) {
    return false;
  }
  // The frame counts as taken now: its copy may reach the pixels a Present later.
  g_lastTaken.store(now == 0 ? 1 : now, std::memory_order_relaxed);
  return true;
}

bool DeliverGameFrame(const GamePicture& picture) {
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return false;
  const PixelView view = OpenPixels();
  if (!view.header) return false;
  const FrameForm form = FitFrame(picture.width, picture.height, view.capacity);
  if (form.width == 0) return false;
  uint32_t now = GetTickCount();
  uint32_t ticket = 0;
  if (!BeginFrameWrite(*view.header, GetCurrentProcessId(), now, &ticket)) return false;
  const bool copied = CopyPicture(picture, form, view.pixels);
  now = GetTickCount();
  if (!copied) {
    AbandonFrameWrite(*view.header, ticket, now);
    return false;
  }
  EndFrameWrite(*view.header, ticket, form, OwnsForeground(), now);
  sg_ProcStats.GameFramesArriving = 1;
  return true;
}

void NoteDirect3DFrame() {
  const uint32_t now = GetTickCount();
  g_lastDirect3DFrame.store(now == 0 ? 1 : now, std::memory_order_relaxed);
}

bool Direct3DPresentedRecently() {
  const uint32_t last = g_lastDirect3DFrame.load(std::memory_order_relaxed);
  return last != 0 && GetTickCount() - last < 1000;
}

}  // namespace zelt
