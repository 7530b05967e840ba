// A camera layer added from the main window's Add menu, with the test camera among the
// system's video input devices: what the filter composes is read from its preview picture,
// what the studio tells the filters, from the shared camera record. The filter draws the
// mouse pointer into every picture: "empty" means one colour everywhere else. Removed with the Remove
// button, and moved by a drag in the preview.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "camera_devices.h"
#include "layer_records.h"
#include "main_window_fixture.h"

using namespace vexlo::test;
using namespace vexlo::test::mainwin;

namespace {

constexpr POINT kRemoveButton{80, 676};
constexpr POINT kFirstRowName{212, 622};
// The camera items of the Add menu, one below the other from the first.
constexpr POINT kFirstCameraItem{118, 81};
constexpr int kCameraItemPitch = 26;
constexpr wchar_t kTestCameraName[] = L"Vexlo Test Camera";

// The shared camera record the studio writes for the filters.
class CameraBlock {
 public:
  CameraBlock()
      : mapping_(OpenFileMappingW(FILE_MAP_READ, FALSE, vexlo::names::kCameraInfo)),
        view_(mapping_ ? MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, sizeof(CameraLayerInfo)) : nullptr) {}
  ~CameraBlock() {
    if (view_) UnmapViewOfFile(view_);
  }
  bool Active() const { return view_ != nullptr && static_cast<const CameraLayerInfo*>(view_)->Active == 1; }
  std::optional<LayerRect> Placement() const {
    if (view_ == nullptr) return std::nullopt;
    LayerRect placement;
    std::memcpy(&placement, &static_cast<const CameraLayerInfo*>(view_)->Placement, sizeof(placement));
    return placement;
  }

 private:
  vexlo::win::UniqueHandle mapping_;
  void* view_;
};

// The last command the studio wrote into the filters' command block.
class CommandBlock {
 public:
  CommandBlock()
      : mapping_(OpenFileMappingW(FILE_MAP_READ, FALSE, vexlo::names::kModifyLayerInfo)),
        view_(mapping_ ? MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, sizeof(ModifyLayerInfo)) : nullptr) {}
  ~CommandBlock() {
    if (view_) UnmapViewOfFile(view_);
  }
  std::optional<LayerCommand> Last() const {
    if (view_ == nullptr) return std::nullopt;
    return static_cast<const ModifyLayerInfo*>(view_)->Command;
  }
  // Whether the last command selects the camera layer (SelectLayer, kind Camera).
  bool SelectsTheCamera() const {
    if (view_ == nullptr) return false;
    const auto* command = static_cast<const ModifyLayerInfo*>(view_);
    int32_t kind = -1;
    std::memcpy(&kind, command->Record, sizeof(kind));
    return command->Command == LayerCommand::SelectLayer && kind == static_cast<int32_t>(LayerKind::Camera);
  }

 private:
  vexlo::win::UniqueHandle mapping_;
  void* view_;
};

// Whether the picture shows one colour everywhere but where the filter draws the mouse
// pointer: at the pointer's screen position scaled to the picture, the cursor's size scaled
// alike (a small margin around it). Every second pixel of every second row is looked at.
bool UniformBesidesThePointer(const PreviewPicture& picture) {
  if (!picture.HasFrames()) return false;
  const int width = picture.Header().biWidth, height = std::abs(picture.Header().biHeight);
  POINT pointer{};
  GetCursorPos(&pointer);
  const double sx = static_cast<double>(width) / GetSystemMetrics(SM_CXSCREEN);
  const double sy = static_cast<double>(height) / GetSystemMetrics(SM_CYSCREEN);
  constexpr int kMargin = 2;
  const int left = static_cast<int>(pointer.x * sx) - kMargin, top = static_cast<int>(pointer.y * sy) - kMargin;
  const int right = left + static_cast<int>(GetSystemMetrics(SM_CXCURSOR) * sx) + 2 * kMargin;
  const int bottom = top + static_cast<int>(GetSystemMetrics(SM_CYCURSOR) * sy) + 2 * kMargin;
  const auto colourAt = [&](int x, int y) {
    return picture.ColourAt((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                            (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
  };
  // The reference: the corner farthest from the pointer.
  const std::optional<uint32_t> reference = colourAt(left < width / 2 ? width - 1 : 0, top < height / 2 ? height - 1 : 0);
  if (!reference) return false;
  for (int y = 0; y < height; y += 2)
    for (int x = 0; x < width; x += 2) {
      if (x >= left && x < right && y >= top && y < bottom) continue;
      if (colourAt(x, y) != reference) return false;
    }
  return true;
}

HRESULT CallModuleExport(const wchar_t* module, const char* name) {
  const HMODULE dll = LoadLibraryW((ProgramDirectory() + L"\\" + module).c_str());
  if (dll == nullptr) return E_FAIL;
  const auto entry = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
  return entry ? entry() : E_NOINTERFACE;
}

// The studio started with the test camera among the system's video input devices.
class WithTheTestCamera : public MainWindow {
 protected:
  void PrepareStart() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    comStarted_ = true;
    ASSERT_EQ(CallModuleExport(L"testcam.ax", "DllRegisterServer"), S_OK);
    registered_ = true;
    // The studio lists the cameras as this list does.
    const std::vector<std::wstring> cameras = vexlo::devices::ListCameras(vexlo::devices::CreateDeviceEnumerator().Get());
    const auto found = std::find(cameras.begin(), cameras.end(), kTestCameraName);
    ASSERT_NE(found, cameras.end()) << "the test camera is not listed";
    cameraIndex_ = static_cast<int>(found - cameras.begin());
  }
  void TearDown() override {
    MainWindow::TearDown();
    if (registered_) {
      EXPECT_EQ(CallModuleExport(L"testcam.ax", "DllUnregisterServer"), S_OK);
    }
    if (comStarted_) CoUninitialize();
  }

  // Add > the test camera, chosen again when the menu went without adding it (as a user
  // does when a click did not take); whether the camera record went active.
  bool AddTheTestCamera(const CameraBlock& camera) {
    const POINT item{kFirstCameraItem.x, kFirstCameraItem.y + kCameraItemPitch * cameraIndex_};
    return RepeatUntil([&] { ChooseMenuItem(kAddButton, kAddMenuOffset, item); }, [&] { return camera.Active(); });
  }

  // Along the row at FY of the picture, from FX0 to FX1 (fractions from the top-left
  // corner): how many of 32 evenly spread pixels differ from EMPTY.
  static int PixelsUnlike(const PreviewPicture& picture, uint32_t empty, float fy, float fx0, float fx1) {
    int unlike = 0;
    for (int i = 0; i < kStripSamples; ++i) {
      const float fx = fx0 + (fx1 - fx0) * static_cast<float>(i) / static_cast<float>(kStripSamples - 1);
      const std::optional<uint32_t> colour = picture.ColourAt(fx, fy);
      if (colour && *colour != empty) ++unlike;
    }
    return unlike;
  }
  // The test camera's bars lie across such a strip: most of it differs from the empty
  // picture whatever the bars' phase (at most one bar of eight can match a dark background).
  static bool CameraShowsAlong(const PreviewPicture& picture, uint32_t empty, float fy, float fx0, float fx1) {
    return WaitUntil([&] { return PixelsUnlike(picture, empty, fy, fx0, fx1) >= kStripSamples / 2; });
  }
  static bool NothingShowsAlong(const PreviewPicture& picture, uint32_t empty, float fy, float fx0, float fx1) {
    return WaitUntil([&] { return PixelsUnlike(picture, empty, fy, fx0, fx1) == 0; });
  }

  // A press at preview pixel FROM, a move to TO and the release there.
  void DragInPreview(POINT from, POINT to) {
    HWND preview = WaitForWindowOfSize(Pid(), kPreviewWidth, kPreviewHeight, window_);
    ASSERT_NE(preview, nullptr) << "no preview";
    Settle();
    const POINT start = ClientToScreenPoint(preview, from.x, from.y), end = ClientToScreenPoint(preview, to.x, to.y);
    MovePointer(start.x, start.y);
    PressLeft();
    MovePointer(end.x, end.y);
    ReleaseLeft();
    Settle();
  }

  static constexpr int kStripSamples = 32;
  int cameraIndex_ = -1;
  bool registered_ = false, comStarted_ = false;
};

TEST_F(WithTheTestCamera, TheAddMenuAddsItsCameraToThePictureAndRemoveTakesItOut) {
  PreviewPicture frames;
  ASSERT_TRUE(WaitUntil([&] { return UniformBesidesThePointer(frames); })) << "the empty scene is not empty";
  CameraBlock camera;
  EXPECT_TRUE(AddTheTestCamera(camera)) << "the camera record is not active";
  EXPECT_TRUE(WaitUntil([&] { return !UniformBesidesThePointer(frames); })) << "the camera's frames do not show";

  // The row is selected (the studio tells the filter) before Remove is pressed, as a user
  // sees the row marked first: the studio routes a press by where the pointer is when it
  // handles it, so a press it handles late would land on Remove.
  CommandBlock commands;
  EXPECT_FALSE(commands.SelectsTheCamera()) << "the camera layer was selected before its row was clicked";
  ASSERT_TRUE(RepeatUntil([&] { Click(kFirstRowName); }, [&] { return commands.SelectsTheCamera(); }))
      << "clicking the row did not select the camera layer";
  Click(kRemoveButton);
  EXPECT_TRUE(WaitUntil([&] { return !camera.Active(); })) << "the camera record stays active";
  EXPECT_TRUE(WaitUntil([&] { return UniformBesidesThePointer(frames); })) << "the camera still shows";
}

}  // namespace

// The camera layer shows in the lower right corner when added; dragged 200 preview pixels
// left and 100 up, the placement in the camera record follows (its size kept), and the
// composed picture shows the camera at the new place only.
TEST_F(WithTheTestCamera, ADragInThePreviewMovesTheCameraLayerThroughTheCameraRecord) {
  PreviewPicture frames;
  ASSERT_TRUE(WaitUntil([&] { return UniformBesidesThePointer(frames); })) << "the empty scene is not empty";
  const std::optional<uint32_t> empty = frames.ColourAt(0.5f, 0.5f);
  ASSERT_TRUE(empty);
  CameraBlock camera;
  ASSERT_TRUE(AddTheTestCamera(camera)) << "the camera record is not active";
  const std::optional<LayerRect> added = camera.Placement();
  ASSERT_TRUE(added);
  // The lower right corner, a tenth of the picture or more each way.
  EXPECT_GE(added->Width, 0.1f);
  EXPECT_GE(added->Height, 0.1f);
  EXPECT_GE(added->Left, 0.5f);
  EXPECT_GE(added->Top, 0.5f);
  EXPECT_LE(added->Left + added->Width, 1.0f);
  EXPECT_LE(added->Top + added->Height, 1.0f);
  // Strips inside the camera where it was added, and where it is dragged to, clear of it.
  const float oldY = added->Top + added->Height * 0.8f;
  const float oldX0 = added->Left + added->Width * 0.2f, oldX1 = added->Left + added->Width * 0.95f;
  EXPECT_TRUE(CameraShowsAlong(frames, *empty, oldY, oldX0, oldX1)) << "the camera does not show where it was added";

  const LONG left = std::lround(added->Left * kPreviewWidth), top = std::lround(added->Top * kPreviewHeight);
  const LONG width = std::lround(added->Width * kPreviewWidth), height = std::lround(added->Height * kPreviewHeight);
  const POINT from{left + width / 2, top + height / 2}, to{from.x - 200, from.y - 100};
  CommandBlock commands;
  const std::optional<LayerCommand> beforeDrag = commands.Last();
  ASSERT_TRUE(beforeDrag);
  ASSERT_NO_FATAL_FAILURE(DragInPreview(from, to));
  constexpr float kPixelX = 2.0f / kPreviewWidth, kPixelY = 2.0f / kPreviewHeight;
  ASSERT_TRUE(WaitUntil([&] {
    const std::optional<LayerRect> now = camera.Placement();
    return now && now->Left < added->Left;
  })) << "the camera record kept its placement";
  // The record follows the pointer's path; on a loaded machine it is read on its way: wait
  // (bounded) for where the drag ends, then check it.
  WaitUntil([&] {
    const std::optional<LayerRect> now = camera.Placement();
    return now && std::fabs(now->Left - (added->Left - 200.0f / kPreviewWidth)) <= kPixelX &&
           std::fabs(now->Top - (added->Top - 100.0f / kPreviewHeight)) <= kPixelY;
  }, 20000);
  const std::optional<LayerRect> moved = camera.Placement();
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->Left, added->Left - 200.0f / kPreviewWidth, kPixelX);
  EXPECT_NEAR(moved->Top, added->Top - 100.0f / kPreviewHeight, kPixelY);
  EXPECT_NEAR(moved->Width, added->Width, kPixelX);
  EXPECT_NEAR(moved->Height, added->Height, kPixelY);
  EXPECT_TRUE(camera.Active());
  // The move itself sends no command: at most the press selected the camera layer.
  EXPECT_TRUE(commands.Last() == beforeDrag || commands.SelectsTheCamera())
      << "a command followed the drag: " << static_cast<int>(commands.Last().value_or(LayerCommand{-1}));

  const float newY = moved->Top + moved->Height * 0.3f;
  EXPECT_TRUE(CameraShowsAlong(frames, *empty, newY, moved->Left + moved->Width * 0.05f,
                               moved->Left + moved->Width * 0.9f))
      << "the camera does not show where it was dragged";
  // The part of the old place the camera left: from right of the new place to the old right.
  EXPECT_TRUE(NothingShowsAlong(frames, *empty, oldY, moved->Left + moved->Width + 0.02f, oldX1))
      << "the camera still shows where it was";
}
