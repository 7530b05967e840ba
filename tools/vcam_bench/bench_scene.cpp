#include "bench_scene.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "camera_devices.h"
#include "layer_records.h"

namespace vexlo::tools {

namespace {

constexpr wchar_t kTestCameraName[] = L"Vexlo Test Camera";
constexpr LayerRect kWholePicture{0.0f, 0.0f, 1.0f, 1.0f};

// The pixel-exact screen layer: the top-left 960 x 540 of a 1920 x 1080 screen, placed at the
// top left of the 1920 x 1080 picture at the same size.
ScreenLayerInfo ScreenRecord() {
  ScreenLayerInfo r{};
  r.Source = {0.0f, 0.0f, 0.5f, 0.5f};
  r.Placement = {0.0f, 0.0f, 0.5f, 0.5f};
  r.Scaled = 0;
  return r;
}

TextLayerInfo TextRecord(bool marquee) {
  TextLayerInfo r{};
  const wchar_t* text = marquee ? L"Vexlo Streaming benchmark - moving text across the picture"
                                : L"Vexlo benchmark plain text";
  wcsncpy_s(r.Text, text, _TRUNCATE);
  r.Length = static_cast<int32_t>(wcslen(r.Text));
  wcsncpy_s(r.FaceName, L"Arial", _TRUNCATE);
  r.Marquee = marquee ? 1 : 0;
  r.Color = RGB(255, 220, 40);
  r.FontSize = marquee ? 28 : 36;
  r.Placement = marquee ? LayerRect{0.0f, 0.88f, 1.0f, 0.1f} : LayerRect{0.05f, 0.55f, 0.45f, 0.1f};
  return r;
}

std::wstring StatusText(SendStatus status) {
  const std::string s = ToString(status);
  return std::wstring(s.begin(), s.end());
}

}  // namespace

bool WriteGradientPicture(const std::wstring& path) {
  constexpr int kWidth = 800, kHeight = 600;
  constexpr int kRow = kWidth * 3;  // already a multiple of 4
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = kWidth;
  info.biHeight = kHeight;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = kRow * kHeight;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::vector<BYTE> pixels(info.biSizeImage);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      BYTE* p = &pixels[static_cast<size_t>(y) * kRow + x * 3];
      p[0] = static_cast<BYTE>(255 * y / (kHeight - 1));              // blue
      p[1] = static_cast<BYTE>(255 * (x + y) / (kWidth + kHeight - 2));  // green
      p[2] = static_cast<BYTE>(255 * x / (kWidth - 1));               // red
    }
  }
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (!out) return false;
  const bool ok = fwrite(&file, sizeof file, 1, out) == 1 &&
                  fwrite(&info, sizeof info, 1, out) == 1 &&
                  fwrite(pixels.data(), pixels.size(), 1, out) == 1;
  return fclose(out) == 0 && ok;
}

BenchSceneSender::~BenchSceneSender() {
  cameraGraph_.Rebuild(cameraBlock_.As<CameraLayerInfo>());
  if (!picturePath_.empty()) DeleteFileW(picturePath_.c_str());
}

// The camera's command worker registers its receiver on its own thread, shortly after the
// filter was made; a command sent before that would reach nobody.
bool BenchSceneSender::WaitForReceiver() {
  CommandBlock* block = sender_.Block();
  if (!block) return false;
  const ULONGLONG deadline = GetTickCount64() + 5000;
  for (;;) {
    for (const CommandReceiverSlot& slot : block->Channel.Receivers)
      if (slot.ProcessId == GetCurrentProcessId()) return true;
    if (GetTickCount64() > deadline) return false;
    Sleep(20);
  }
}

bool BenchSceneSender::Send(BenchScene scene, bool fullScreen, std::wstring* problem) {
  if (!sender_.IsOpen() || !WaitForReceiver()) {
    *problem = L"the camera's command worker is not listening";
    return false;
  }
  SendStatus status = sender_.Send(LayerCommand::ClearLayers, NoArgs());
  if (status != SendStatus::Sent) {
    *problem = L"ClearLayers: " + StatusText(status);
    return false;
  }
  const SceneKinds kinds = KindsOf(scene);
  int32_t id = 0;
  if (kinds.screen) {
    ScreenLayerInfo screen = ScreenRecord();
    if ((status = sender_.SendAdd(LayerCommand::AddScreen, screen, &id)) != SendStatus::Sent) {
      *problem = L"AddScreen: " + StatusText(status);
      return false;
    }
    if (fullScreen) {
      // Moved off the size it was added at: drawn through the stretching path.
      screen.Id = id;
      screen.Placement = kWholePicture;
      if ((status = sender_.Send(LayerCommand::UpdateScreen, screen)) != SendStatus::Sent) {
        *problem = L"UpdateScreen: " + StatusText(status);
        return false;
      }
    }
  }
  if (kinds.image && !AddImage(fullScreen, problem)) return false;
  for (bool marquee : {true, false}) {
    if (!(marquee ? kinds.marquee : kinds.text)) continue;
    TextLayerInfo text = TextRecord(marquee);
    if (fullScreen) text.Placement = kWholePicture;
    if ((status = sender_.SendAdd(LayerCommand::AddText, text, &id)) != SendStatus::Sent) {
      *problem = L"AddText: " + StatusText(status);
      return false;
    }
  }
  return !kinds.camera || AddCamera(fullScreen, problem);
}

// Added at one size and then resized, so that it is drawn through the scaled copy.
bool BenchSceneSender::AddImage(bool fullScreen, std::wstring* problem) {
  wchar_t folder[MAX_PATH] = {};
  if (!GetTempPathW(MAX_PATH, folder)) {
    *problem = L"no temporary folder";
    return false;
  }
  picturePath_ = std::wstring(folder) + L"vexlo_bench_" + std::to_wstring(GetCurrentProcessId()) +
                 L".bmp";
  if (!WriteGradientPicture(picturePath_)) {
    *problem = L"cannot write " + picturePath_;
    return false;
  }
  ImageLayerInfo image{};
  wcsncpy_s(image.Path, picturePath_.c_str(), _TRUNCATE);
  image.Placement = {0.5f, 0.0f, 0.5f, 0.5f};
  int32_t id = 0;
  SendStatus status = sender_.SendAdd(LayerCommand::AddImage, image, &id);
  if (status == SendStatus::Sent) {
    image.Id = id;
    image.Placement = fullScreen ? kWholePicture : LayerRect{0.52f, 0.02f, 0.45f, 0.45f};
    status = sender_.Send(LayerCommand::UpdateImage, image);
  }
  if (status != SendStatus::Sent) {
    *problem = L"AddImage/UpdateImage: " + StatusText(status);
    return false;
  }
  return true;
}

// As the studio does it: the camera graph runs the device into the capture filter, then the
// camera block is made active with its placement and AddCamera sent with a copy of it.
bool BenchSceneSender::AddCamera(bool fullScreen, std::wstring* problem) {
  const std::vector<std::wstring> cameras =
      devices::ListCameras(devices::CreateDeviceEnumerator().Get());
  size_t n = 0;
  while (n < cameras.size() && cameras[n] != kTestCameraName) ++n;
  if (n == cameras.size()) {
    *problem = L"no video input device \"Vexlo Test Camera\" (use --register on)";
    return false;
  }
  cameraBlock_ = SharedMapping::OpenElseCreate(names::kCameraInfo, kCameraInfoSize);
  auto* block = cameraBlock_.As<CameraLayerInfo>();
  if (!block) {
    *problem = L"cannot map the camera block";
    return false;
  }
  block->Placement = fullScreen ? kWholePicture : LayerRect{0.55f, 0.5f, 0.4f, 0.4f};
  const auto choice = cameraGraph_.Choose(n, cameras, block, sender_);
  if (!choice || !choice->sourceConnected || choice->status != SendStatus::Sent) {
    *problem = L"camera layer: " +
               (choice ? (choice->sourceConnected ? StatusText(choice->status)
                                                  : std::wstring(L"test camera not connected"))
                       : std::wstring(L"no choice"));
    return false;
  }
  return true;
}

}  // namespace vexlo::tools
