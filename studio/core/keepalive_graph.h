#pragma once
// The keep-alive graph: virtual camera -> null renderer, run by the studio while no other
// process holds the virtual camera, so the camera keeps composing and the preview stays live.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <cstdint>
#include <mutex>

namespace vexlo {

inline constexpr wchar_t kNullRendererGraphName[] = L"Voidrend";

struct KeepAliveFormat {
  int32_t width;
  int32_t height;
  int32_t imageSize;
};

// The format the keep-alive graph asks for: the last one set on any virtual camera output
// when there is one (width not 0), else 1920 x 1080 in 6220800 bytes.
KeepAliveFormat ChooseKeepAliveFormat(int32_t lastWidth, int32_t lastHeight, int32_t lastImageSize);

// The graph's objects, held by the application object. The keep-alive worker builds and
// tears them down; the application's teardown releases them. `lock` keeps the two apart.
struct KeepAliveGraph {
  std::mutex lock;
  Microsoft::WRL::ComPtr<IMediaControl> control;  // not null exactly while the graph exists
  Microsoft::WRL::ComPtr<IAMStreamConfig> streamConfig;
  Microsoft::WRL::ComPtr<IGraphBuilder> graph;
  Microsoft::WRL::ComPtr<ICaptureGraphBuilder2> builder;
  Microsoft::WRL::ComPtr<IBaseFilter> nullRenderer;
  Microsoft::WRL::ComPtr<IBaseFilter> virtualCamera;

  bool Exists() const { return control != nullptr; }
};

// Builds and runs the graph. A failing step is skipped and the rest runs with what exists;
// a Run that fails part way is stopped again. Call with the lock held.
void BuildKeepAliveGraph(KeepAliveGraph& graph);

// Stops the graph, takes the virtual camera out and releases everything. Lock held.
void TearDownKeepAliveGraph(KeepAliveGraph& graph);

// The application's teardown: releases in its own order, without stopping. Lock held.
void ReleaseKeepAliveGraph(KeepAliveGraph& graph);

}  // namespace vexlo
