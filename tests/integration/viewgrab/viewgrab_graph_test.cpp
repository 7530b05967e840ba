// viewgrab.ax and the test camera as the studio uses them: registered from their modules,
// found through COM and the system device enumerator, connected by the capture graph builder,
// run by the filter graph, frames read back from the shared camera block and the mapping
// it names.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "camera_format.h"
#include "child_process.h"
#include "ds_unknown.h"
#include "layer_records.h"
#include "listed_filters.h"
#include "named_objects.h"
#include "test_pattern.h"

using Microsoft::WRL::ComPtr;

namespace {

// {EC7AE514-C493-4385-869A-8BBFBAC709C9}
constexpr CLSID kViewgrabClsid = {
    0xec7ae514, 0xc493, 0x4385, {0x86, 0x9a, 0x8b, 0xbf, 0xba, 0xc7, 0x09, 0xc9}};
constexpr wchar_t kCameraName[] = L"Vexlo Test Camera";
constexpr wchar_t kFrameMapping[] = L"zelt_vcs_shared_camera_frame";
constexpr uint8_t kSentinel = 0xA5;

HRESULT CallExport(const wchar_t* module, const char* name) {
  HMODULE dll = LoadLibraryW((vexlo::test::ProgramDirectory() + L"\\" + module).c_str());
  if (!dll) return HRESULT_FROM_WIN32(GetLastError());
  auto* entry = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void*>(GetProcAddress(dll, name)));
  const HRESULT hr = entry ? entry() : E_NOINTERFACE;
  // Kept loaded: COM may hold objects of it.
  return hr;
}

std::wstring InprocServer(REFCLSID clsid) {
  wchar_t text[40];
  StringFromGUID2(clsid, text, 40);
  const std::wstring key = std::wstring(L"CLSID\\") + text + L"\\InprocServer32";
  wchar_t value[MAX_PATH] = {};
  DWORD bytes = sizeof(value);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes))
    return {};
  return value;
}

// The test camera through the system device enumerator, as the studio finds webcams.
ComPtr<IBaseFilter> FindCamera() {
  for (const vexlo::test::ListedFilter& entry :
       vexlo::test::ListCategory(CLSID_VideoInputDeviceCategory).value_or(
           std::vector<vexlo::test::ListedFilter>{})) {
    if (entry.friendlyName != kCameraName) continue;
    ComPtr<IBaseFilter> filter;
    entry.moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&filter));
    return filter;
  }
  return nullptr;
}

ComPtr<IPin> FirstPin(IBaseFilter* filter) {
  ComPtr<IEnumPins> pins;
  ComPtr<IPin> pin;
  if (SUCCEEDED(filter->EnumPins(&pins))) pins->Next(1, &pin, nullptr);
  return pin;
}

// A snapshot of the camera block and of the frame it describes.
struct Published {
  CameraLayerInfo block;
  std::vector<uint8_t> pixels;
  size_t viewBytes = 0;
};

class ViewgrabGraphTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(CallExport(L"viewgrab.ax", "DllRegisterServer"), S_OK);
    ASSERT_EQ(CallExport(L"testcam.ax", "DllRegisterServer"), S_OK);
    m_block = vexlo::SharedMapping::OpenElseCreate(vexlo::names::kCameraInfo, vexlo::kCameraInfoSize);
    ASSERT_TRUE(m_block);
    std::memset(m_block.View(), kSentinel, vexlo::kCameraInfoSize);
  }

  void TearDown() override {
    if (m_control) m_control->Stop();
    m_control.Reset();
    m_builder.Reset();
    m_graph.Reset();
    m_camera.Reset();
    m_viewgrab.Reset();
    // Nothing of the block outside offsets 4 to 559 was touched.
    const auto* bytes = m_block.As<const uint8_t>();
    for (size_t i = 0; i < vexlo::kCameraInfoSize; i = i == 3 ? 560 : i + 1)
      ASSERT_EQ(bytes[i], kSentinel) << "offset " << i;
    EXPECT_EQ(CallExport(L"testcam.ax", "DllUnregisterServer"), S_OK);
    EXPECT_EQ(CallExport(L"viewgrab.ax", "DllUnregisterServer"), S_OK);
    CoUninitialize();
  }

  // The studio's camera graph: webcam and "Viewgrab", the capture pin rendered into it.
  void BuildGraph() {
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(&m_graph)), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(&m_builder)), S_OK);
    ASSERT_EQ(m_builder->SetFiltergraph(m_graph.Get()), S_OK);
    m_camera = FindCamera();
    ASSERT_TRUE(m_camera) << "the test camera is not listed";
    ASSERT_EQ(CoCreateInstance(kViewgrabClsid, nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(&m_viewgrab)), S_OK);
    ASSERT_EQ(m_graph->AddFilter(m_camera.Get(), kCameraName), S_OK);
    ASSERT_EQ(m_graph->AddFilter(m_viewgrab.Get(), L"Viewgrab"), S_OK);
    ASSERT_EQ(m_graph.As(&m_control), S_OK);
    ASSERT_EQ(m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_camera.Get(),
                                       IID_IAMStreamConfig, &m_config), S_OK);
  }

  // Chooses the camera's mode number `index` of its capabilities.
  void ChooseMode(int index) {
    AM_MEDIA_TYPE* type = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps;
    ASSERT_EQ(m_config->GetStreamCaps(index, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
    const HRESULT hr = m_config->SetFormat(type);
    CoTaskMemFree(type->pbFormat);
    CoTaskMemFree(type);
    ASSERT_EQ(hr, S_OK);
  }

  void Connect() {
    ASSERT_EQ(m_builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_camera.Get(),
                                      nullptr, m_viewgrab.Get()), S_OK);
  }

  LONG FrameCount() const {
    return *reinterpret_cast<volatile LONG*>(m_block.As<uint8_t>() + 44);
  }

  // Runs until `frames` more frames were published, then pauses the graph (the live camera
  // delivers nothing while paused) and waits until publishing has come to rest.
  void RunFrames(LONG frames) {
    const LONG before = FrameCount();
    ASSERT_EQ(SUCCEEDED(m_control->Run()), true);
    for (int i = 0; i < 500 && FrameCount() - before < frames; ++i) Sleep(10);
    ASSERT_GE(FrameCount() - before, frames) << "no frames published";
    ASSERT_TRUE(SUCCEEDED(m_control->Pause()));
    LONG last;
    do {
      last = FrameCount();
      Sleep(120);
    } while (FrameCount() != last);
  }

  Published Read() const {
    Published out;
    std::memcpy(&out.block, m_block.View(), sizeof(out.block));
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, out.block.MappingName);
    if (!mapping) return out;
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    MEMORY_BASIC_INFORMATION info{};
    if (view && VirtualQuery(view, &info, sizeof(info)) == sizeof(info)) {
      out.viewBytes = info.RegionSize;
      const size_t bytes = std::min<size_t>(out.block.Header.biSizeImage, info.RegionSize);
      const auto* p = static_cast<const uint8_t*>(view);
      out.pixels.assign(p, p + bytes);
    }
    if (view) UnmapViewOfFile(view);
    CloseHandle(mapping);
    return out;
  }

  vexlo::SharedMapping m_block;
  ComPtr<IGraphBuilder> m_graph;
  ComPtr<ICaptureGraphBuilder2> m_builder;
  ComPtr<IMediaControl> m_control;
  ComPtr<IBaseFilter> m_camera;
  ComPtr<IBaseFilter> m_viewgrab;
  ComPtr<IAMStreamConfig> m_config;
};

// The frame number whose pattern the published 24-bit bottom-up frame shows, or -1.
long long MatchingFrame(const Published& p, int width, int height, int tolerance) {
  const size_t stride = viewgrab::DibStride(width, 24);
  if (p.pixels.size() < stride * height) return -1;
  const long long period = width / testcam::kShiftPerFrame;
  for (long long n = 0; n < period; ++n) {
    bool match = true;
    for (int row = 0; row < height && match; ++row) {
      const uint8_t* px = p.pixels.data() + stride * static_cast<size_t>(row);
      for (int x = 0; x < width && match; ++x, px += 3) {
        const testcam::Rgb want = testcam::PatternColour(x, height - 1 - row, width, height, n);
        match = std::abs(px[0] - want.b) <= tolerance && std::abs(px[1] - want.g) <= tolerance &&
                std::abs(px[2] - want.r) <= tolerance;
      }
    }
    if (match) return n;
  }
  return -1;
}

// Header, name and pixels of the published frame for a camera mode.
void ExpectPublished(const Published& p, const testcam::FrameSize& size, long long* frame) {
  const BITMAPINFOHEADER want = viewgrab::PublishedHeader(size.width, size.height);
  EXPECT_EQ(std::memcmp(&p.block.Header, &want, sizeof(want)), 0)
      << p.block.Header.biWidth << "x" << p.block.Header.biHeight << " bits "
      << p.block.Header.biBitCount;
  EXPECT_STREQ(p.block.MappingName, kFrameMapping);
  EXPECT_GE(p.viewBytes, viewgrab::kFrameMappingSize);
  *frame = MatchingFrame(p, size.width, size.height, 4);
  EXPECT_GE(*frame, 0) << "the mapped pixels do not show the pattern";
}

TEST(ViewgrabRegistrationTest, BothModulesRegisterAndUnregister) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  ASSERT_EQ(CallExport(L"viewgrab.ax", "DllRegisterServer"), S_OK);
  ASSERT_EQ(CallExport(L"testcam.ax", "DllRegisterServer"), S_OK);
  const std::wstring server = InprocServer(kViewgrabClsid);
  ASSERT_GE(server.size(), 11u);
  EXPECT_EQ(_wcsicmp(server.c_str() + server.size() - 11, L"viewgrab.ax"), 0) << server;
  ComPtr<IBaseFilter> viewgrab;
  EXPECT_EQ(CoCreateInstance(kViewgrabClsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&viewgrab)),
            S_OK);
  EXPECT_TRUE(FindCamera()) << "the test camera is not listed among video input devices";
  viewgrab.Reset();

  EXPECT_EQ(CallExport(L"testcam.ax", "DllUnregisterServer"), S_OK);
  EXPECT_EQ(CallExport(L"viewgrab.ax", "DllUnregisterServer"), S_OK);
  EXPECT_TRUE(InprocServer(kViewgrabClsid).empty());
  EXPECT_EQ(CoCreateInstance(kViewgrabClsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&viewgrab)),
            REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(FindCamera());
  CoUninitialize();
}

// Every format of the camera, each in a graph of its own, in one process: the block follows
// each change of format and size.
TEST_F(ViewgrabGraphTest, PublishesEveryCameraFormatWithMatchingHeaderAndPixels) {
  const int sizes = static_cast<int>(testcam::Sizes().size());
  for (int f = 0; f < static_cast<int>(testcam::Formats().size()); ++f) {
    const int index = f * sizes + f % sizes;  // a different size with each format
    const testcam::FrameSize size = testcam::Sizes()[static_cast<size_t>(index % sizes)];
    SCOPED_TRACE(testing::Message() << "format " << f << " " << size.width << "x" << size.height);
    if (m_control) m_control->Stop();
    m_control.Reset();
    BuildGraph();
    ChooseMode(index);
    Connect();
    // Wine's capture graph builder puts its Smart Tee between a capture pin and the
    // renderer; nothing else may come between them.
    ComPtr<IPin> input = FirstPin(m_viewgrab.Get());
    ComPtr<IPin> upstream;
    ASSERT_EQ(input->ConnectedTo(&upstream), S_OK);
    PIN_INFO info{};
    ASSERT_EQ(upstream->QueryPinInfo(&info), S_OK);
    const ComPtr<IBaseFilter> upstreamFilter = Adopt(info.pFilter);
    CLSID upstreamClass{};
    upstreamFilter->GetClassID(&upstreamClass);
    EXPECT_TRUE(upstreamFilter.Get() == m_camera.Get() || upstreamClass == CLSID_SmartTee);

    RunFrames(3);
    long long first = -1;
    ExpectPublished(Read(), size, &first);
    RunFrames(2);
    long long later = -1;
    ExpectPublished(Read(), size, &later);
    EXPECT_NE(first, later) << "the picture does not move";
  }
}

// A format change between runs of one graph: the capture pin, connected straight to viewgrab,
// is reconnected with the new format, and the same viewgrab publishes the new header over the
// same mapping.
TEST_F(ViewgrabGraphTest, FormatChangeBetweenRunsSwitchesHeaderAndPixels) {
  BuildGraph();
  ChooseMode(1);  // RGB24 640 x 480
  ASSERT_EQ(m_graph->ConnectDirect(FirstPin(m_camera.Get()).Get(), FirstPin(m_viewgrab.Get()).Get(),
                                   nullptr), S_OK);
  RunFrames(2);
  long long frame = -1;
  ExpectPublished(Read(), testcam::Sizes()[1], &frame);
  ASSERT_EQ(m_control->Stop(), S_OK);

  const int nv12Small = 3 * static_cast<int>(testcam::Sizes().size()) + 2;  // NV12 176 x 144
  ChooseMode(nv12Small);
  AM_MEDIA_TYPE connected{};
  ASSERT_EQ(FirstPin(m_viewgrab.Get())->ConnectionMediaType(&connected), S_OK);
  EXPECT_EQ(connected.subtype, viewgrab::kSubtypeNv12);
  CoTaskMemFree(connected.pbFormat);
  RunFrames(2);
  ExpectPublished(Read(), testcam::Sizes()[2], &frame);
}

}  // namespace
