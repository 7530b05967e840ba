#pragma once
// zelt.dll, the capture library. The studio and the virtual camera link against it and share
// through it two records, sg_Shared and sg_ProcStats, that every process loading the library
// sees as one: they live in the named mapping "zelt_vcs_shared_zelt_state", so a 32-bit and
// a 64-bit build of the library share them too (their layouts hold no pointers).
//
// The library also creates the shared game-frame pixels (CVideoFrame::CreateSharedPixel,
// declared in video_frame.h).
//
// Game capture: HookCBT_Install brings the library into every game (hook_install.cpp); there
// it patches the game's presentation methods and copies each presented frame into the shared
// pixels (game_frame_sync.h has the protocol between the game and the cameras).

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "object_names.h"
#include "video_frame.h"

class CShared {
 public:
  // Installs the game-capture hooks for games started later and reaches those running now;
  // from a 32-bit process also starts the 64-bit hook host for 64-bit games. The calling
  // thread must live as long as the process (the studio's user-interface thread). TRUE when
  // the hook of this bitness is in place; a second call does nothing more.
  ZELT_API static BOOL HookCBT_Install();

  uint8_t LibraryState0[2576];
  // Offsets of the presentation methods from their module's load address, measured by the
  // virtual camera for the hook.
  int32_t D3D9DevicePresentOffset;
  int32_t D3D9SwapChainPresentOffset;
  int32_t D3D9DeviceResetOffset;
  int32_t DxgiSwapChainPresentOffset;
  // Region of the desktop a game capture falls back to.
  int32_t CaptureX;
  int32_t CaptureY;
  int32_t CaptureWidth;
  int32_t CaptureHeight;
  int32_t CaptureRegionSet;
  // Who holds the virtual camera: a process other than the studio, the studio itself.
  int32_t FilterHeldElsewhere;
  int32_t FilterHeldByStudio;
  // The last format set on the virtual camera.
  int32_t OutputWidth;
  int32_t OutputHeight;
  int32_t OutputImageSize;
  uint8_t LibraryState1[4096 - 2632];
};
static_assert(sizeof(CShared) == 4096);
static_assert(offsetof(CShared, D3D9DevicePresentOffset) == 2576);
static_assert(offsetof(CShared, D3D9SwapChainPresentOffset) == 2580);
static_assert(offsetof(CShared, D3D9DeviceResetOffset) == 2584);
static_assert(offsetof(CShared, DxgiSwapChainPresentOffset) == 2588);
static_assert(offsetof(CShared, CaptureX) == 2592);
static_assert(offsetof(CShared, CaptureY) == 2596);
static_assert(offsetof(CShared, CaptureWidth) == 2600);
static_assert(offsetof(CShared, CaptureHeight) == 2604);
static_assert(offsetof(CShared, CaptureRegionSet) == 2608);
static_assert(offsetof(CShared, FilterHeldElsewhere) == 2612);
static_assert(offsetof(CShared, FilterHeldByStudio) == 2616);
static_assert(offsetof(CShared, OutputWidth) == 2620);
static_assert(offsetof(CShared, OutputHeight) == 2624);
static_assert(offsetof(CShared, OutputImageSize) == 2628);

class CProcStats {
 public:
  int32_t GameFramesArriving;  // non-zero while game frames arrive
  uint8_t LibraryState0[1064];
  int32_t ShowDesktop;         // non-zero when the desktop is to be shown instead
  uint8_t LibraryState1[4096 - 1072];
};
static_assert(sizeof(CProcStats) == 4096);
static_assert(offsetof(CProcStats, GameFramesArriving) == 0);
static_assert(offsetof(CProcStats, ShowDesktop) == 1068);

// The records every process shares. Bound when the library loads; should the shared mapping
// be unavailable, they are the process's own (and not shared).
extern ZELT_API CShared& sg_Shared;
extern ZELT_API CProcStats& sg_ProcStats;

// Name and layout of the mapping that holds both records.
inline constexpr const auto& kZeltStateMappingName = vexlo::names::kZeltState;
struct ZeltState {
  CShared Shared;
  CProcStats ProcStats;
};
static_assert(offsetof(ZeltState, ProcStats) == 4096);

// The region a game capture falls back to when none was set: the whole screen of
// SCREENWIDTH x SCREENHEIGHT. A region already set stays as it is. The studio and every
// virtual camera apply it as they start.
inline void SetCaptureRegionFallback(CShared& shared, int32_t screenWidth, int32_t screenHeight) {
  if (shared.CaptureRegionSet != 0) return;
  shared.CaptureX = 0;
  shared.CaptureY = 0;
  shared.CaptureWidth = screenWidth;
  shared.CaptureHeight = screenHeight;
  shared.CaptureRegionSet = 1;
}

// CVideoFrame::CreateSharedPixel(pixels, width, height, name, maxFramesPerSecond,
//                                bytesPerPixel, rowAlignment)
// Creates the named pixel mapping for a width x height picture, or opens it when it exists,
// fills the frame's Form from the mapping's own header and *pixels with the first row, and
// returns true. The callers pass 60, 4, 4:
//   maxFramesPerSecond  the highest rate at which the hook is to copy game frames (1..1000);
//   bytesPerPixel       bytes of one pixel, 3 (BGR) or 4 (BGRA);
//   rowAlignment        rows start at multiples of this many bytes (a power of two, 1..64),
//                       so with 4 bytes per pixel Pitch equals Width x 4.
// The mapping starts with a 64-byte GamePixelHeader; the pixels follow, top row first. An
// existing mapping keeps the size it was created with: its header, not the arguments, gives
// the form. False on bad arguments, a picture over 256 MiB, or an existing mapping whose
// header is damaged or does not fit the mapping.
struct GamePixelHeader {
  uint32_t Magic;  // kGamePixelMagic
  uint32_t HeaderBytes;
  int32_t Width;
  int32_t Height;
  int32_t Pitch;
  int32_t BytesPerPixel;
  int32_t MaxFramesPerSecond;
  int32_t RowAlignment;
  // The frame now in the pixels, written by the hook (see game_frame_sync.h): a sequence
  // number, odd while a frame is being written and advanced by 2 for every frame, and the
  // frame's own form, within the mapping's Pitch x Height bytes, rows of FramePitch bytes.
  uint32_t FrameCounter;
  int32_t FrameWidth;
  int32_t FrameHeight;
  int32_t FramePitch;
  int32_t FrameBytesPerPixel;
  uint32_t WriterProcessId;  // the game that wrote the last frame
  uint32_t WriterTick;       // GetTickCount when that game last wrote or began writing
  uint32_t WriterForeground;  // non-zero when that game's window was in the foreground
};
static_assert(sizeof(GamePixelHeader) == 64);
static_assert(offsetof(GamePixelHeader, FrameCounter) == 32);
static_assert(offsetof(GamePixelHeader, WriterForeground) == 60);
inline constexpr uint32_t kGamePixelMagic = 0x5850475A;  // "ZGPX"
inline constexpr uint64_t kMaxGamePixelBytes = 256ull << 20;
