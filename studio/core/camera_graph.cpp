#include "camera_graph.h"

#include <cmath>
#include <cstring>

#include "camera_devices.h"

using Microsoft::WRL::ComPtr;

namespace vexlo::devices {

LayerRect VisibleCameraPlacement(const LayerRect& placement) {
  const float fractions[] = {placement.Left, placement.Top, placement.Width, placement.Height};
  for (const float fraction : fractions)
    if (!std::isfinite(fraction)) return kDefaultCameraPlacement;
  const bool sized = placement.Width > 0.0f && placement.Width <= 1.0f && placement.Height > 0.0f &&
                     placement.Height <= 1.0f;
  const bool overlaps = placement.Left < 1.0f && placement.Top < 1.0f &&
                        placement.Left + placement.Width > 0.0f && placement.Top + placement.Height > 0.0f;
  return sized && overlaps ? placement : kDefaultCameraPlacement;
}

CameraGraph::~CameraGraph() {
  Stop();
  Release();
}

void CameraGraph::Build() {
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&graph_))))
    return;
  graph_.As(&control_);
  if (SUCCEEDED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_PPV_ARGS(&builder_))) &&
      FAILED(builder_->SetFiltergraph(graph_.Get())))
    builder_.Reset();
  if (SUCCEEDED(CoCreateInstance(kCameraCaptureFilterClsid, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_PPV_ARGS(&captureFilter_))) &&
      FAILED(graph_->AddFilter(captureFilter_.Get(), kCameraCaptureFilterName)))
    captureFilter_.Reset();
}

std::optional<CameraChoice> CameraGraph::Choose(size_t n, const std::vector<std::wstring>& cameras,
                                                CameraLayerInfo* block, CommandSender& sender) {
  if (n >= cameras.size()) return std::nullopt;
  CameraChoice choice;
  choice.cameraName = cameras[n];
  choice.sourceConnected = Start(choice.cameraName);

  if (!block) return choice;
  // A layer of no size would be added invisible and could not be picked in the preview.
  block->Placement = VisibleCameraPlacement(block->Placement);
  block->Active = 1;
  CameraLayerInfo record;
  std::memcpy(&record, block, sizeof(record));
  choice.status = sender.SendAdd(LayerCommand::AddCamera, record, &choice.layerId);
  if (choice.status != SendStatus::Sent) {
    block->Active = 0;
    Stop();
    return choice;
  }
  choice.placement = record.Placement;
  return choice;
}

bool CameraGraph::Start(const std::wstring& name) {
  if (!control_) Build();
  Stop();
  DropDevice();
  cameraName_ = name;
  device_ = AddDeviceByName(cameraName_, graph_.Get());
  const bool connected = ConnectDeviceToCaptureFilter();
  if (control_ && FAILED(control_->Run())) control_->Stop();  // a failed Run is not rolled back
  return connected;
}

void CameraGraph::Close() {
  Stop();
  Release();
}

void CameraGraph::Rebuild(CameraLayerInfo* block) {
  if (block) block->Active = 0;
  Stop();
  Release();
  Build();
}

void CameraGraph::Stop() {
  if (control_) control_->Stop();
}

void CameraGraph::DropDevice() {
  if (device_ && graph_) graph_->RemoveFilter(device_.Get());
  device_.Reset();
}

void CameraGraph::Release() {
  DropDevice();
  control_.Reset();
  captureFilter_.Reset();
  builder_.Reset();
  graph_.Reset();
  cameraName_.clear();
}

// The builder finds the device's capture pin; the graph connects it directly to the capture
// filter. RenderStream is not used: it may put a Smart Tee between the two, and the capture
// filter is to see the device's own format and samples.
bool CameraGraph::ConnectDeviceToCaptureFilter() {
  if (!device_ || !captureFilter_ || !builder_) return false;
  ComPtr<IPin> output;
  ComPtr<IPin> input;
  return SUCCEEDED(builder_->FindPin(device_.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE,
                                     &MEDIATYPE_Video, TRUE, 0, &output)) &&
         SUCCEEDED(builder_->FindPin(captureFilter_.Get(), PINDIR_INPUT, nullptr, nullptr, TRUE,
                                     0, &input)) &&
         SUCCEEDED(graph_->ConnectDirect(output.Get(), input.Get(), nullptr));
}

}  // namespace vexlo::devices
