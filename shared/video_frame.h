#pragma once
// Frame records exported by every deliverable (the studio, the virtual camera and the null
// renderer), built from this one declaration, so that a module built against it can bind
// to the members in any of them. The records have no virtual functions: their bytes are
// what crosses processes (GameFrameInfo is one CVideoFrame in shared memory).

#include <cstddef>
#include <cstdint>

#if defined(VEXLO_FRAME_EXPORTS)
#define VEXLO_FRAME_API __declspec(dllexport)
#elif defined(VEXLO_FRAME_IMPORTS)
#define VEXLO_FRAME_API __declspec(dllimport)
#else
#define VEXLO_FRAME_API
#endif

// CreateSharedPixel lives in the capture library zelt.dll.
#if defined(ZELT_BUILD)
#define ZELT_API __declspec(dllexport)
#else
#define ZELT_API __declspec(dllimport)
#endif

class CVideoFrameForm {
 public:
  VEXLO_FRAME_API CVideoFrameForm();
  VEXLO_FRAME_API CVideoFrameForm& operator=(const CVideoFrameForm& other);
  // True when all four fields are greater than zero.
  VEXLO_FRAME_API bool IsFrameFormInit() const;
  // Pitch x Height.
  VEXLO_FRAME_API int32_t get_SizeBytes() const;

  int32_t Width;          // pixels
  int32_t Height;         // rows
  int32_t Pitch;          // bytes per row
  int32_t BytesPerPixel;  // 4 after construction
};

class CVideoFrame {
 public:
  VEXLO_FRAME_API CVideoFrame();
  VEXLO_FRAME_API ~CVideoFrame();
  VEXLO_FRAME_API CVideoFrame& operator=(const CVideoFrame& other);
  // True when pixels is not null.
  VEXLO_FRAME_API bool IsValidFrame(const uint8_t* pixels) const;

  // Creates or opens the named game-frame pixel mapping, fills Form and *pixels; see
  // outside/zelt/zelt.h for the arguments. Defined by the capture library.
  ZELT_API bool CreateSharedPixel(uint8_t** pixels, int32_t width, int32_t height,
                                  const wchar_t* mappingName, int32_t maxFramesPerSecond,
                                  int32_t bytesPerPixel, int32_t rowAlignment);

  CVideoFrameForm Form;
  uint8_t LibraryArea[256];  // filled only by the capture library
};

static_assert(sizeof(CVideoFrameForm) == 16);
static_assert(offsetof(CVideoFrameForm, Width) == 0);
static_assert(offsetof(CVideoFrameForm, Height) == 4);
static_assert(offsetof(CVideoFrameForm, Pitch) == 8);
static_assert(offsetof(CVideoFrameForm, BytesPerPixel) == 12);
static_assert(sizeof(CVideoFrame) == 272);
static_assert(offsetof(CVideoFrame, Form) == 0);
static_assert(offsetof(CVideoFrame, LibraryArea) == 16);

// "zelt_vcs_shared_video_memeory_info": the game frame's description.
using GameFrameInfo = CVideoFrame;
