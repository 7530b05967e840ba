#pragma once
// Records that cross processes between the studio and every running virtual camera, and that
// profile files store byte for byte. Little-endian, 32-bit integers, IEEE single reals,
// UTF-16LE text with a terminating zero; every offset is part of the contract and is pinned
// by the static_asserts below.

#include <windows.h>

#include <cstddef>
#include <cstdint>

enum class LayerKind : int32_t { Screen = 0, Image = 1, Text = 2, Camera = 3 };

enum class LayerCommand : int32_t {
  AddText = 0,
  AddImage = 1,
  AddScreen = 2,
  UpdateScreen = 3,
  UpdateImage = 4,
  UpdateText = 5,
  RemoveLayer = 6,
  AddCamera = 7,
  MoveLayer = 8,
  ClearLayers = 9,
  LoadProfile = 10,
  SetVisible = 11,
  SelectLayer = 12,
  ClearSelection = 13,
};

// Most layers one virtual camera's scene holds; adds and profile layers beyond it are
// refused. The studio's own scenes hold a handful.
inline constexpr size_t kMaxSceneLayers = 64;

// Placement and source rectangles are fractions (0 to 1) of the composed picture, or of the
// primary screen for a screen layer's source.
struct LayerRect {
  float Left;
  float Top;
  float Width;
  float Height;
};
static_assert(sizeof(LayerRect) == 16);

struct ScreenLayerInfo {
  int32_t Id;                // 0 when the studio asks to add; the filter's id afterwards
  LayerRect Source;          // fractions of the primary screen
  LayerRect Placement;       // fractions of the composed picture
  uint8_t FilterWork[52];    // zero from the studio; the filter's own working fields
  float AddedWidth;          // placement width when the layer was added (filter)
  float AddedHeight;         // placement height when the layer was added (filter)
  uint8_t Scaled;            // 1: the studio shrank the placement of a screen above 1920 x 1080
  uint8_t Reserved[3];
};
static_assert(sizeof(ScreenLayerInfo) == 100);
static_assert(offsetof(ScreenLayerInfo, Source) == 4);
static_assert(offsetof(ScreenLayerInfo, Placement) == 20);
static_assert(offsetof(ScreenLayerInfo, FilterWork) == 36);
static_assert(offsetof(ScreenLayerInfo, AddedWidth) == 88);
static_assert(offsetof(ScreenLayerInfo, AddedHeight) == 92);
static_assert(offsetof(ScreenLayerInfo, Scaled) == 96);

inline constexpr size_t kMaxPathChars = 260;  // 259 characters and the terminating zero

struct ImageLayerInfo {
  int32_t Id;
  wchar_t Path[kMaxPathChars];  // full path of the picture file
  LayerRect Placement;
  uint8_t Reserved[8];
};
static_assert(sizeof(wchar_t) == 2);
static_assert(sizeof(ImageLayerInfo) == 548);
static_assert(offsetof(ImageLayerInfo, Path) == 4);
static_assert(offsetof(ImageLayerInfo, Placement) == 524);

struct TextLayerInfo {
  int32_t Id;
  int32_t Slow;          // 1: the slowest marquee speed
  int32_t Fast;          // 1: the fastest marquee speed (both 0: the middle one)
  int32_t Marquee;       // 0 plain text, 1 moving text
  wchar_t Text[128];     // the studio writes at most 64 characters
  int32_t Length;        // characters in Text
  wchar_t FaceName[40];  // the studio writes at most 20 characters
  COLORREF Color;        // 0x00BBGGRR
  int32_t FontSize;      // em size
  LayerRect Placement;
};
static_assert(sizeof(TextLayerInfo) == 380);
static_assert(offsetof(TextLayerInfo, Slow) == 4);
static_assert(offsetof(TextLayerInfo, Fast) == 8);
static_assert(offsetof(TextLayerInfo, Marquee) == 12);
static_assert(offsetof(TextLayerInfo, Text) == 16);
static_assert(offsetof(TextLayerInfo, Length) == 272);
static_assert(offsetof(TextLayerInfo, FaceName) == 276);
static_assert(offsetof(TextLayerInfo, Color) == 356);
static_assert(offsetof(TextLayerInfo, FontSize) == 360);
static_assert(offsetof(TextLayerInfo, Placement) == 364);

// "zelt_vcs_shared_camera_info"; also the record of AddCamera and of a camera layer in a
// profile file. The camera capture filter writes only Header, Reserved and MappingName.
struct CameraLayerInfo {
  int32_t Active;            // 1 while a camera layer exists
  BITMAPINFOHEADER Header;   // of the camera frames
  uint8_t Reserved[4];
  wchar_t MappingName[256];  // file mapping holding the current camera frame
  LayerRect Placement;
  int32_t Id;                // the camera layer's id (AddCamera's reply lands here)
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(CameraLayerInfo) == 580);
static_assert(offsetof(CameraLayerInfo, Header) == 4);
static_assert(offsetof(CameraLayerInfo, Reserved) == 44);
static_assert(offsetof(CameraLayerInfo, MappingName) == 48);
static_assert(offsetof(CameraLayerInfo, Placement) == 560);
static_assert(offsetof(CameraLayerInfo, Id) == 576);

// The loose integers at offsets 4, 8 and 12 of the commands that carry no record.
struct LayerCommandArgs {
  int32_t At4;
  int32_t At8;
  int32_t At12;
};
static_assert(sizeof(LayerCommandArgs) == 12);

inline LayerCommandArgs RemoveLayerArgs(LayerKind kind, int32_t id) {
  return {static_cast<int32_t>(kind), id, 0};
}
inline LayerCommandArgs MoveLayerArgs(int32_t targetId, int32_t movedId, bool toBottom) {
  return {targetId, movedId, toBottom ? 1 : 0};
}
inline LayerCommandArgs SetVisibleArgs(int32_t id, bool visible) { return {0, id, visible ? 1 : 0}; }
inline LayerCommandArgs SelectLayerArgs(LayerKind kind, int32_t id) {
  return {static_cast<int32_t>(kind), id, 0};
}
inline LayerCommandArgs NoArgs() { return {0, 0, 0}; }  // ClearLayers, ClearSelection

// What each of those commands means by its integers, as the receiving side reads them. A
// kind is kept as the raw number: a kind no layer has matches no layer.
struct RemoveLayerRequest {
  int32_t kind;
  int32_t id;
};
struct MoveLayerRequest {
  int32_t targetId;  // the layer the moved one lands next to
  int32_t movedId;
  bool toBottom;     // to the bottom of the stack instead of directly above the target
};
struct SetVisibleRequest {
  int32_t id;
  int32_t visible;   // stored as sent: 0 hidden, anything else shown
};
struct SelectLayerRequest {
  int32_t kind;
  int32_t id;
};

inline RemoveLayerRequest DecodeRemoveLayer(const LayerCommandArgs& args) {
  return {args.At4, args.At8};
}
inline MoveLayerRequest DecodeMoveLayer(const LayerCommandArgs& args) {
  return {args.At4, args.At8, args.At12 != 0};
}
inline SetVisibleRequest DecodeSetVisible(const LayerCommandArgs& args) {
  return {args.At8, args.At12};
}
inline SelectLayerRequest DecodeSelectLayer(const LayerCommandArgs& args) {
  return {args.At4, args.At8};
}

// LoadProfile carries the profile's full path.
struct LoadProfileArgs {
  wchar_t Path[kMaxPathChars];
};
static_assert(sizeof(LoadProfileArgs) == 520);

// "zelt_vcs_shared_modifylayer_info": one command and its reply. The record area is large
// enough for the largest record (the camera record, whose reply lies at 580).
struct ModifyLayerInfo {
  LayerCommand Command;
  uint8_t Record[580];
};
static_assert(sizeof(ModifyLayerInfo) == 584);
static_assert(offsetof(ModifyLayerInfo, Record) == 4);
inline constexpr size_t kAddReplyOffset = 4;          // AddText, AddImage, AddScreen
inline constexpr size_t kAddCameraReplyOffset = 580;  // AddCamera

// "zelt_vcs_shared_preview_memeory": the last composed picture, exactly as delivered.
inline constexpr size_t kPreviewPixelBytes = 2560 * 1600 * 3;
struct PreviewMemory {
  BITMAPINFOHEADER Header;  // of the filter's current output format
  uint8_t Pixels[kPreviewPixelBytes];
};
static_assert(sizeof(PreviewMemory) == 12288040);
static_assert(offsetof(PreviewMemory, Pixels) == 40);
