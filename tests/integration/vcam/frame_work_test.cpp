// What a frame of the virtual camera does and does not do, in a real graph of this process
// (camera -> null renderer) watched through the preview block: the text layers' strips are
// rendered off the streaming thread, and the preview block comes back to this camera's
// picture after another writer scribbled on it.

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "com_environment.h"
#include "command_channel.h"
#include "layer_records.h"
#include "named_objects.h"
#include "vcam_test_util.h"
#include "voidrend.h"

using namespace vcamtest;

namespace {

const auto* const kCom = testing::AddGlobalTestEnvironment(new vexlo::test::ComEnvironment);

constexpr LONG kWidth = 640;
constexpr LONG kHeight = 360;

// camera -> null renderer at kWidth x kHeight, 25 frames a second.
struct StreamingCamera {
  StreamingCamera() {
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(graph.GetAddressOf()));
    camera = CreateVcam();
    renderer = CreateFromModule(L"voidrend.ax", CLSID_Voidrend);
    if (!graph || !camera || !renderer) return;
    graph.As(&control);
    graph->AddFilter(camera.Get(), L"Vexlo Streaming VirtualCam");
    graph->AddFilter(renderer.Get(), L"Voidrend");
    ComPtr<IAMStreamConfig> config;
    if (FAILED(FirstPin(camera.Get(), PINDIR_OUTPUT).As(&config))) return;
    VideoType size(kWidth, kHeight, 24, 400000);
    if (config->SetFormat(&size.type) != S_OK) return;
    if (FAILED(graph->ConnectDirect(FirstPin(camera.Get(), PINDIR_OUTPUT).Get(),
                                    FirstPin(renderer.Get(), PINDIR_INPUT).Get(), nullptr)))
      return;
    running = SUCCEEDED(control->Run());
  }
  ~StreamingCamera() {
    if (control) control->Stop();
  }

  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IBaseFilter> camera, renderer;
  bool running = false;
};

struct StripCounts {
  LONG byRenderer = -1;
  LONG whileDrawing = -1;
};
StripCounts TextStrips() {
  using Counts = void(WINAPI*)(LONG*, LONG*);
  StripCounts counts;
  HMODULE vcam = GetModuleHandleW(L"zelt_vcs.ax");
  auto read = vcam ? reinterpret_cast<Counts>(
                         reinterpret_cast<void*>(GetProcAddress(vcam, "VcsTestTextStrips")))
                   : nullptr;
  if (read) read(&counts.byRenderer, &counts.whileDrawing);
  return counts;
}

// The camera's command worker registers its receiver on its own thread.
bool WaitForReceiver(vexlo::CommandSender& sender) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (GetTickCount64() < deadline) {
    for (const vexlo::CommandReceiverSlot& slot : sender.Block()->Channel.Receivers)
      if (slot.ProcessId == GetCurrentProcessId()) return true;
    Sleep(20);
  }
  return false;
}

struct Preview {
  Preview()
      : mapping(vexlo::SharedMapping::OpenElseCreate(vexlo::names::kPreviewMemory,
                                                     vexlo::kPreviewMemorySize)),
        memory(mapping.As<PreviewMemory>()) {}
  // Pixels of the picture (bottom-up rows) in the rectangle, top-down coordinates.
  size_t CountPixels(const RECT& area, bool (*match)(const BYTE* bgr)) const {
    const LONG stride = (kWidth * 3 + 3) & ~3;
    size_t count = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x)
        count += match(memory->Pixels + (kHeight - 1 - y) * stride + x * 3);
    return count;
  }
  // Waits until at least one pixel of the area matches; false after twenty seconds.
  bool WaitForPixels(const RECT& area, bool (*match)(const BYTE* bgr)) const {
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (GetTickCount64() < deadline) {
      if (memory->Header.biWidth == kWidth && CountPixels(area, match) > 0) return true;
      Sleep(20);
    }
    return false;
  }

  vexlo::SharedMapping mapping;
  PreviewMemory* memory;
};

// Yellow text (255, 220, 40) at the text opacity over black: red and green well lit, blue
// low; cyan (0, 230, 230): red dark, green and blue lit.
bool Yellowish(const BYTE* p) { return p[2] > 120 && p[1] > 100 && p[0] < 60; }
bool Cyanish(const BYTE* p) { return p[2] < 60 && p[1] > 100 && p[0] > 100; }

TextLayerInfo TextRecord(const wchar_t* text, COLORREF colour) {
  TextLayerInfo record{};
  wcsncpy(record.Text, text, 127);
  record.Length = static_cast<int32_t>(wcslen(record.Text));
  wcsncpy(record.FaceName, L"Arial", 39);
  record.Color = colour;
  record.FontSize = 40;
  record.Placement = {0.1f, 0.2f, 0.8f, 0.3f};
  return record;
}

// The text's area in pixels of the picture.
constexpr RECT kTextArea{64, 72, 576, 180};

// The camera streaming an empty scene, its command worker listening, the preview block open.
class FrameWork : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stream.running);
    ASSERT_TRUE(sender.IsOpen());
    ASSERT_TRUE(WaitForReceiver(sender));
    ASSERT_TRUE(preview.memory);
    ASSERT_EQ(sender.Send(LayerCommand::ClearLayers, NoArgs()), vexlo::SendStatus::Sent);
  }

  StreamingCamera stream;
  vexlo::CommandSender sender;
  Preview preview;
};

TEST_F(FrameWork, TextShowsAfterAddTextAndUpdateTextWithoutRenderingOnTheFrameThread) {
  const StripCounts before = TextStrips();
  ASSERT_GE(before.byRenderer, 0) << "the module has no VcsTestTextStrips export";

  TextLayerInfo record = TextRecord(L"Strip off the frame", RGB(255, 220, 40));
  int32_t id = -1;
  ASSERT_EQ(sender.SendAdd(LayerCommand::AddText, record, &id), vexlo::SendStatus::Sent);
  EXPECT_TRUE(preview.WaitForPixels(kTextArea, Yellowish)) << "the added text never showed";
  const StripCounts added = TextStrips();
  EXPECT_GT(added.byRenderer, before.byRenderer);
  EXPECT_EQ(added.whileDrawing, before.whileDrawing) << "a frame rendered the strip itself";

  record.Id = id;
  std::memset(record.Text, 0, sizeof record.Text);
  wcsncpy(record.Text, L"Changed text", 127);
  record.Length = static_cast<int32_t>(wcslen(record.Text));
  record.Color = RGB(0, 230, 230);
  ASSERT_EQ(sender.Send(LayerCommand::UpdateText, record), vexlo::SendStatus::Sent);
  EXPECT_TRUE(preview.WaitForPixels(kTextArea, Cyanish)) << "the changed text never showed";
  const StripCounts changed = TextStrips();
  EXPECT_GT(changed.byRenderer, added.byRenderer);
  EXPECT_EQ(changed.whileDrawing, before.whileDrawing) << "a frame rendered the strip itself";
  sender.Send(LayerCommand::ClearLayers, NoArgs());
}

TEST_F(FrameWork, ThePreviewComesBackToThePictureAfterAnotherWriterScribbledOnIt) {
  const RECT whole{0, 0, kWidth, kHeight};
  const auto grey = [](const BYTE* p) { return p[0] == 0x77 && p[1] == 0x77 && p[2] == 0x77; };
  // An empty scene: black (and the pointer, if any) once the camera streams.
  const ULONGLONG deadline = GetTickCount64() + 20000;
  while (GetTickCount64() < deadline && preview.memory->Header.biWidth != kWidth) Sleep(20);
  ASSERT_EQ(preview.memory->Header.biWidth, kWidth);
  Sleep(200);
  // Another process's picture of the same format, as a second filter would write it.
  std::memset(preview.memory->Pixels, 0x77, preview.memory->Header.biSizeImage);
  ASSERT_GT(preview.CountPixels(whole, grey), 0u);
  size_t left = 1;
  while (GetTickCount64() < deadline + 20000 && (left = preview.CountPixels(whole, grey)) > 0)
    Sleep(20);
  EXPECT_EQ(left, 0u) << "pixels of the other picture stayed in the preview";
}

}  // namespace
