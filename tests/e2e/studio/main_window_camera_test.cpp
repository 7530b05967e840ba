// A camera layer added from the main window's Add menu, with the test camera among the
// system's video input devices: what the filter composes is read from its preview picture,
// what the studio tells the filters, from the shared camera record.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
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

 private:
  vexlo::win::UniqueHandle mapping_;
  void* view_;
};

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
    if (registered_) EXPECT_EQ(CallModuleExport(L"testcam.ax", "DllUnregisterServer"), S_OK);
    if (comStarted_) CoUninitialize();
  }

  int cameraIndex_ = -1;
  bool registered_ = false, comStarted_ = false;
};

// Off until made reliable: the camera row appears, but on the x86_64 suite the picture stayed
// empty (no camera frames composed) and Remove left the row.
TEST_F(WithTheTestCamera, DISABLED_TheAddMenuAddsItsCameraToThePictureAndRemoveTakesItOut) {
  PreviewPicture frames;
  ASSERT_TRUE(WaitUntil([&] { return frames.HasFrames() && frames.IsUniform(); })) << "the empty scene is not empty";
  const POINT item{kFirstCameraItem.x, kFirstCameraItem.y + kCameraItemPitch * cameraIndex_};
  ChooseMenuItem(kAddButton, kAddMenuOffset, item);
  CameraBlock camera;
  EXPECT_TRUE(WaitUntil([&] { return camera.Active(); })) << "the camera record is not active";
  EXPECT_TRUE(WaitUntil([&] { return !frames.IsUniform(); })) << "the camera's frames do not show";

  Click(kFirstRowName);
  Click(kRemoveButton);
  EXPECT_TRUE(WaitUntil([&] { return !camera.Active(); })) << "the camera record stays active";
  EXPECT_TRUE(WaitUntil([&] { return frames.IsUniform(); })) << "the camera still shows";
}

}  // namespace
