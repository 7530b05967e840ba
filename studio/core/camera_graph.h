#pragma once
// The studio's private camera graph: the chosen webcam connected straight to the camera
// capture filter (viewgrab.ax), which publishes the frames in "zelt_vcs_shared_camera_info"
// for the virtual camera. It runs only while a camera layer exists.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "command_channel.h"
#include "filter_ids.h"
#include "layer_records.h"

namespace vexlo::devices {

// The camera capture filter of viewgrab.ax.
inline constexpr CLSID kCameraCaptureFilterClsid = kCameraCaptureClsid;
inline constexpr wchar_t kCameraCaptureFilterName[] = L"Viewgrab";

// Where a new camera layer shows when the camera block holds no placement that shows anything
// (a new block holds zeros): the lower right corner, 30 % of the picture's width and height,
// 2 % from its edges.
inline constexpr LayerRect kDefaultCameraPlacement{0.68f, 0.68f, 0.3f, 0.3f};

// PLACEMENT when it puts a picture of some size into the composed picture (finite fractions,
// width and height above 0 and at most 1, overlapping the picture); else the default.
LayerRect VisibleCameraPlacement(const LayerRect& placement);

// What choosing a camera leaves for the window: on Sent, the new layer's id and the placement
// of its preview rectangle.
struct CameraChoice {
  std::wstring cameraName;
  bool sourceConnected = false;  // the device was found and connected to the capture filter
  SendStatus status = SendStatus::NotOpen;
  int32_t layerId = -1;
  LayerRect placement{};
};

class CameraGraph {
 public:
  CameraGraph() = default;
  ~CameraGraph();
  CameraGraph(const CameraGraph&) = delete;
  CameraGraph& operator=(const CameraGraph&) = delete;

  // A new filter graph with its capture graph builder and the capture filter added as
  // "Viewgrab"; takes the graph's media control. Parts that fail are left out silently.
  void Build();

  // Puts camera N of CAMERAS into the graph behind the capture filter, runs it, sets the
  // camera-active flag of BLOCK (the mapped camera block), gives the block the default
  // placement when its own would show nothing, and sends AddCamera with a copy of the block.
  // Nothing for an index outside the list. When no filter answers, the flag is cleared and
  // the graph stopped again: no camera layer exists then.
  std::optional<CameraChoice> Choose(size_t n, const std::vector<std::wstring>& cameras,
                                     CameraLayerInfo* block, CommandSender& sender);

  // Puts the device named NAME behind the capture filter and runs the graph, building the
  // graph first when needed; the camera of a layer read from a profile. False when the
  // device is not there or could not be connected.
  bool Start(const std::wstring& name);
  // Stops and releases everything; nothing runs afterwards until Build or Start.
  void Close();
  // After the camera layer went away: clears the flag in BLOCK (may be null), stops and
  // releases everything, and builds a fresh graph that does not run.
  void Rebuild(CameraLayerInfo* block);

  IGraphBuilder* Graph() const { return graph_.Get(); }
  IMediaControl* MediaControl() const { return control_.Get(); }
  IBaseFilter* CaptureFilter() const { return captureFilter_.Get(); }
  IBaseFilter* Device() const { return device_.Get(); }
  const std::wstring& CameraName() const { return cameraName_; }

 private:
  void Stop();
  void DropDevice();
  void Release();
  bool ConnectDeviceToCaptureFilter();

  Microsoft::WRL::ComPtr<IGraphBuilder> graph_;
  Microsoft::WRL::ComPtr<ICaptureGraphBuilder2> builder_;
  Microsoft::WRL::ComPtr<IBaseFilter> captureFilter_;
  Microsoft::WRL::ComPtr<IMediaControl> control_;
  Microsoft::WRL::ComPtr<IBaseFilter> device_;
  std::wstring cameraName_;
};

}  // namespace vexlo::devices
