// The camera list, add-device-by-name and the camera graph with real registered devices:
// the test camera, viewgrab.ax behind it, and the virtual camera, which must never be
// offered as a camera. A command receiver in a thread of the test answers AddCamera.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "camera_devices.h"
#include "camera_graph.h"
#include "child_process.h"
#include "listed_filters.h"
#include "command_channel.h"
#include "ds_unknown.h"
#include "layer_records.h"
#include "named_objects.h"
#include "testcam_filter.h"

using Microsoft::WRL::ComPtr;

namespace vexlo::devices {
namespace {

constexpr wchar_t kTestCameraName[] = L"Vexlo Test Camera";
constexpr wchar_t kTwinName[] = L"Vexlo Twin Camera";

// Calls an export of a module in the bin folder; E_NOINTERFACE when it lacks the export.
// The module stays loaded: COM may hold objects of it.
HRESULT CallExport(const wchar_t* module, const char* name) {
  HMODULE dll = LoadLibraryW((test::ProgramDirectory() + L"\\" + module).c_str());
  if (!dll) return HRESULT_FROM_WIN32(GetLastError());
  auto* entry = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void*>(GetProcAddress(dll, name)));
  return entry ? entry() : E_NOINTERFACE;
}

ComPtr<IFilterMapper2> Mapper() {
  ComPtr<IFilterMapper2> mapper;
  CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&mapper));
  return mapper;
}

// A video input device of class CLSID under its own instance key.
HRESULT RegisterDevice(const CLSID& clsid, const wchar_t* name, const wchar_t* instance) {
  const ComPtr<IFilterMapper2> mapper = Mapper();
  if (!mapper) return E_FAIL;
  REGFILTER2 filter{};
  filter.dwVersion = 1;
  filter.dwMerit = MERIT_DO_NOT_USE;
  ComPtr<IMoniker> moniker;
  return mapper->RegisterFilter(clsid, name, &moniker, &CLSID_VideoInputDeviceCategory, instance,
                                &filter);
}

void UnregisterDevice(const CLSID& clsid, const wchar_t* instance) {
  if (const ComPtr<IFilterMapper2> mapper = Mapper())
    mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, instance, clsid);
}

using Listed = vexlo::test::ListedFilter;

// Every video input device as the enumerator lists it, read independently of the code
// under test.
std::vector<Listed> EnumerateVideoInputs() {
  return vexlo::test::ListCategory(CLSID_VideoInputDeviceCategory).value_or(std::vector<Listed>{});
}

bool Has(const std::vector<std::wstring>& names, const std::wstring& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class DeviceDiscoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(CallExport(L"viewgrab.ax", "DllRegisterServer"), S_OK);
    ASSERT_EQ(CallExport(L"testcam.ax", "DllRegisterServer"), S_OK);
    // The virtual camera registers itself when its module can; otherwise a stand-in device
    // under its name (of the test camera's class) proves that the list leaves it out.
    realVirtualCam_ = CallExport(L"zelt_vcs.ax", "DllRegisterServer") == S_OK;
    if (!realVirtualCam_) {
      ASSERT_EQ(RegisterDevice(CLSID_VexloTestCamera, kVirtualCameraName, L"VexloVirtualCamStandIn"),
                S_OK);
    }
  }

  void TearDown() override {
    if (realVirtualCam_) {
      EXPECT_EQ(CallExport(L"zelt_vcs.ax", "DllUnregisterServer"), S_OK);
    } else {
      UnregisterDevice(CLSID_VexloTestCamera, L"VexloVirtualCamStandIn");
    }
    EXPECT_EQ(CallExport(L"testcam.ax", "DllUnregisterServer"), S_OK);
    EXPECT_EQ(CallExport(L"viewgrab.ax", "DllUnregisterServer"), S_OK);
    CoUninitialize();
  }

  bool realVirtualCam_ = false;
};

TEST_F(DeviceDiscoveryTest, TheCameraListHoldsTheTestCameraAndNeverTheVirtualCamera) {
  const std::vector<Listed> all = EnumerateVideoInputs();
  std::printf("virtual camera registered %s\n", realVirtualCam_ ? "by zelt_vcs.ax" : "as a stand-in");
  ASSERT_TRUE(std::any_of(all.begin(), all.end(), [](const Listed& d) {
    return d.friendlyName == kVirtualCameraName;
  })) << "the virtual camera is not registered as a video input device";

  const std::vector<std::wstring> cameras = ListCameras(CreateDeviceEnumerator().Get());
  EXPECT_TRUE(Has(cameras, kTestCameraName));
  EXPECT_FALSE(Has(cameras, kVirtualCameraName));
  EXPECT_EQ(cameras.size() + 1, all.size()) << "only the virtual camera is left out";
  EXPECT_TRUE(ListCameras(nullptr).empty());
}

// Two devices of one name, one of the test camera's class and one of viewgrab's: whichever
// the enumerator lists first is created, in both arrangements.
TEST_F(DeviceDiscoveryTest, AddDeviceByNameTakesTheFirstOfTwoDevicesWithTheSameName) {
  const CLSID arrangements[2][2] = {{CLSID_VexloTestCamera, kCameraCaptureFilterClsid},
                                    {kCameraCaptureFilterClsid, CLSID_VexloTestCamera}};
  const wchar_t* instances[2] = {L"VexloTwinA", L"VexloTwinB"};
  for (const auto& classes : arrangements) {
    for (int i = 0; i < 2; ++i) ASSERT_EQ(RegisterDevice(classes[i], kTwinName, instances[i]), S_OK);
    const std::vector<Listed> all = EnumerateVideoInputs();
    const auto first = std::find_if(all.begin(), all.end(),
                                    [](const Listed& d) { return d.friendlyName == kTwinName; });
    ASSERT_NE(first, all.end());
    ASSERT_EQ(std::count_if(all.begin(), all.end(),
                            [](const Listed& d) { return d.friendlyName == kTwinName; }),
              2);

    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(&graph)), S_OK);
    const ComPtr<IBaseFilter> filter = AddDeviceByName(kTwinName, graph.Get());
    ASSERT_TRUE(filter);
    CLSID created{};
    ASSERT_EQ(filter->GetClassID(&created), S_OK);
    EXPECT_EQ(created, first->clsid);
    ComPtr<IBaseFilter> inGraph;
    ASSERT_EQ(graph->FindFilterByName(kTwinName, &inGraph), S_OK);
    EXPECT_EQ(inGraph.Get(), filter.Get());
    ComPtr<IEnumFilters> filters;
    ASSERT_EQ(graph->EnumFilters(&filters), S_OK);
    ComPtr<IBaseFilter> any;
    int count = 0;
    while (filters->Next(1, any.ReleaseAndGetAddressOf(), nullptr) == S_OK) ++count;
    EXPECT_EQ(count, 1) << "only the first match is added";

    for (int i = 0; i < 2; ++i) UnregisterDevice(classes[i], instances[i]);
  }
  ComPtr<IGraphBuilder> graph;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                             IID_PPV_ARGS(&graph)), S_OK);
  EXPECT_FALSE(AddDeviceByName(L"vexlo test camera", graph.Get())) << "names compare exactly";
  EXPECT_FALSE(AddDeviceByName(kTwinName, graph.Get()));
}

// A command receiver on a thread of the test, standing in for the virtual camera: it answers
// every add with kAnswer and keeps the last command it saw.
class Receiver {
 public:
  static constexpr int32_t kAnswer = 5;

  Receiver() {
    thread_ = std::thread([this] {
      CommandReceiver receiver;
      registered_ = receiver.IsRegistered();
      ready_ = true;
      while (!stop_)
        receiver.WaitAndHandle(20, [this](const ModifyLayerInfo& command) -> std::optional<int32_t> {
          std::memcpy(&last_, &command, sizeof(last_));
          ++handled_;
          return kAnswer;
        });
    });
    while (!ready_) Sleep(1);
  }
  ~Receiver() {
    stop_ = true;
    thread_.join();
  }
  bool Registered() const { return registered_; }
  int Handled() const { return handled_; }
  // Read after the sender has its reply: the receiver wrote it before answering.
  const ModifyLayerInfo& Last() const { return last_; }

 private:
  std::thread thread_;
  std::atomic<bool> ready_{false}, registered_{false}, stop_{false};
  std::atomic<int> handled_{0};
  ModifyLayerInfo last_{};
};

const CameraLayerInfo& RecordOf(const ModifyLayerInfo& command) {
  return *reinterpret_cast<const CameraLayerInfo*>(reinterpret_cast<const uint8_t*>(&command) + 4);
}

// The filter directly upstream of FILTER's first input pin, or null.
ComPtr<IBaseFilter> Upstream(IBaseFilter* filter) {
  ComPtr<IEnumPins> pins;
  ComPtr<IPin> pin, other;
  PIN_INFO info{};
  if (FAILED(filter->EnumPins(&pins)) || pins->Next(1, &pin, nullptr) != S_OK ||
      FAILED(pin->ConnectedTo(&other)) || FAILED(other->QueryPinInfo(&info)))
    return nullptr;
  return Adopt(info.pFilter);
}

OAFilterState StateOf(IMediaControl* control) {
  OAFilterState state = -1;
  control->GetState(2000, &state);
  return state;
}

TEST_F(DeviceDiscoveryTest, ChoosingTheCameraRunsItIntoViewgrabAndSendsAddCamera) {
  SharedMapping mapping = SharedMapping::OpenElseCreate(names::kCameraInfo, kCameraInfoSize);
  ASSERT_TRUE(mapping);
  auto* block = mapping.As<CameraLayerInfo>();
  std::memset(block, 0, sizeof(*block));
  block->Placement = {0.5f, 0.25f, 0.375f, 0.125f};

  const std::vector<std::wstring> cameras = ListCameras(CreateDeviceEnumerator().Get());
  const size_t index = std::find(cameras.begin(), cameras.end(), kTestCameraName) - cameras.begin();
  ASSERT_LT(index, cameras.size());

  Receiver receiver;
  ASSERT_TRUE(receiver.Registered());
  CommandSender sender;
  CameraGraph graph;
  EXPECT_EQ(graph.Choose(cameras.size(), cameras, block, sender), std::nullopt);
  EXPECT_EQ(receiver.Handled(), 0);

  const std::optional<CameraChoice> choice = graph.Choose(index, cameras, block, sender);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->cameraName, kTestCameraName);
  EXPECT_EQ(graph.CameraName(), kTestCameraName);
  EXPECT_TRUE(choice->sourceConnected);
  ASSERT_EQ(choice->status, SendStatus::Sent) << ToString(choice->status);
  EXPECT_EQ(choice->layerId, Receiver::kAnswer);
  EXPECT_EQ(std::memcmp(&choice->placement, &block->Placement, sizeof(LayerRect)), 0);
  EXPECT_EQ(receiver.Last().Command, LayerCommand::AddCamera);
  EXPECT_EQ(RecordOf(receiver.Last()).Active, 1);
  EXPECT_EQ(std::memcmp(&RecordOf(receiver.Last()).Placement, &block->Placement,
                        sizeof(LayerRect)), 0);

  // The capture pin feeds viewgrab with nothing in between, and the graph runs.
  ASSERT_TRUE(graph.CaptureFilter());
  ASSERT_TRUE(graph.Device());
  EXPECT_EQ(Upstream(graph.CaptureFilter()).Get(), graph.Device());
  EXPECT_EQ(StateOf(graph.MediaControl()), State_Running);

  // viewgrab publishes the frames: the header and the name of the frame mapping.
  for (int i = 0; i < 500 && (block->Header.biWidth == 0 || block->MappingName[0] == 0); ++i)
    Sleep(10);
  EXPECT_EQ(block->Active, 1);
  EXPECT_GT(block->Header.biWidth, 0);
  EXPECT_NE(block->Header.biHeight, 0);
  ASSERT_NE(block->MappingName[0], L'\0');
  HANDLE frames = OpenFileMappingW(FILE_MAP_READ, FALSE, block->MappingName);
  EXPECT_TRUE(frames) << "the published frame mapping does not open";
  if (frames) CloseHandle(frames);

  // Choosing again swaps the device: still one device, connected straight through.
  const std::optional<CameraChoice> again = graph.Choose(index, cameras, block, sender);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, SendStatus::Sent);
  EXPECT_EQ(Upstream(graph.CaptureFilter()).Get(), graph.Device());

  // Rebuilding clears the flag and leaves a fresh graph with viewgrab that does not run.
  const ComPtr<IGraphBuilder> oldGraph = graph.Graph();  // held, so no new graph reuses it
  graph.Rebuild(block);
  EXPECT_EQ(block->Active, 0);
  EXPECT_FALSE(graph.Device());
  EXPECT_TRUE(graph.CaptureFilter());
  EXPECT_NE(graph.Graph(), oldGraph.Get());
  ASSERT_TRUE(graph.MediaControl());
  EXPECT_EQ(StateOf(graph.MediaControl()), State_Stopped);
}

// A block without a placement (a new one holds zeros) would add a camera layer of no size:
// the default corner goes into the block, the AddCamera record and the preview's rectangle.
TEST_F(DeviceDiscoveryTest, ACameraChosenIntoABlockWithoutAPlacementGetsTheDefaultPlacement) {
  SharedMapping mapping = SharedMapping::OpenElseCreate(names::kCameraInfo, kCameraInfoSize);
  ASSERT_TRUE(mapping);
  auto* block = mapping.As<CameraLayerInfo>();
  std::memset(block, 0, sizeof(*block));
  const std::vector<std::wstring> cameras{kTestCameraName};

  Receiver receiver;
  ASSERT_TRUE(receiver.Registered());
  CommandSender sender;
  CameraGraph graph;
  const std::optional<CameraChoice> choice = graph.Choose(0, cameras, block, sender);
  ASSERT_TRUE(choice);
  ASSERT_EQ(choice->status, SendStatus::Sent) << ToString(choice->status);
  EXPECT_EQ(std::memcmp(&block->Placement, &kDefaultCameraPlacement, sizeof(LayerRect)), 0);
  EXPECT_EQ(std::memcmp(&choice->placement, &kDefaultCameraPlacement, sizeof(LayerRect)), 0);
  EXPECT_EQ(std::memcmp(&RecordOf(receiver.Last()).Placement, &kDefaultCameraPlacement,
                        sizeof(LayerRect)), 0);
  graph.Rebuild(block);
  EXPECT_EQ(block->Active, 0);
}

// Without a virtual camera to answer, no camera layer comes about: the flag is cleared again
// and the graph stopped.
TEST_F(DeviceDiscoveryTest, AnUnansweredAddCameraLeavesNoActiveCamera) {
  SharedMapping mapping = SharedMapping::OpenElseCreate(names::kCameraInfo, kCameraInfoSize);
  ASSERT_TRUE(mapping);
  auto* block = mapping.As<CameraLayerInfo>();
  block->Active = 0;
  const std::vector<std::wstring> cameras{kTestCameraName};
  CommandSender sender(500);
  CameraGraph graph;
  const std::optional<CameraChoice> choice = graph.Choose(0, cameras, block, sender);
  ASSERT_TRUE(choice);
  EXPECT_TRUE(choice->sourceConnected);
  EXPECT_EQ(choice->status, SendStatus::NoReceiver) << ToString(choice->status);
  EXPECT_EQ(block->Active, 0);
  EXPECT_EQ(StateOf(graph.MediaControl()), State_Stopped);
}

}  // namespace
}  // namespace vexlo::devices
