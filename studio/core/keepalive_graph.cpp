#include "keepalive_graph.h"

#include "camera_devices.h"
#include "filter_ids.h"
#include "zelt.h"

#include <memory>

using Microsoft::WRL::ComPtr;

namespace vexlo {

namespace {

constexpr KeepAliveFormat kDefaultFormat{1920, 1080, 6220800};

// Owns a media type that a pin handed out: the block, its format bytes and the object
// reference it carries go together, whichever way the holder leaves.
struct MediaTypeDeleter {
  void operator()(AM_MEDIA_TYPE* type) const {
    ComPtr<IUnknown> reference;
    // Taken over, not added to: ComPtr::Attach would add a reference of its own.
    *reference.GetAddressOf() = type->pUnk;
    CoTaskMemFree(type->pbFormat);
    CoTaskMemFree(type);
  }
};
using OwnedMediaType = std::unique_ptr<AM_MEDIA_TYPE, MediaTypeDeleter>;

OwnedMediaType CurrentFormat(IAMStreamConfig* config) {
  AM_MEDIA_TYPE* type = nullptr;
  if (FAILED(config->GetFormat(&type))) return nullptr;
  return OwnedMediaType(type);
}

// Reads the virtual camera's current format and asks for the keep-alive size.
void ApplyKeepAliveFormat(IAMStreamConfig* config) {
  const OwnedMediaType type = CurrentFormat(config);
  if (!type) return;
  const KeepAliveFormat format = ChooseKeepAliveFormat(sg_Shared.OutputWidth, sg_Shared.OutputHeight,
                                                       sg_Shared.OutputImageSize);
  if (type->formattype != FORMAT_VideoInfo || type->pbFormat == nullptr ||
      type->cbFormat < sizeof(VIDEOINFOHEADER))
    return;
  BITMAPINFOHEADER& header = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader;
  header.biWidth = format.width;
  header.biHeight = format.height;
  header.biSizeImage = static_cast<DWORD>(format.imageSize);
  type->lSampleSize = static_cast<ULONG>(format.imageSize);
  config->SetFormat(type.get());
}

}  // namespace

KeepAliveFormat ChooseKeepAliveFormat(int32_t lastWidth, int32_t lastHeight, int32_t lastImageSize) {
  if (lastWidth == 0) return kDefaultFormat;
  return {lastWidth, lastHeight, lastImageSize};
}

void BuildKeepAliveGraph(KeepAliveGraph& g) {
  CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&g.builder));
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&g.graph));
  if (g.builder && g.graph) g.builder->SetFiltergraph(g.graph.Get());

  CoCreateInstance(kNullRendererClsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&g.nullRenderer));
  if (g.graph && g.nullRenderer) g.graph->AddFilter(g.nullRenderer.Get(), kNullRendererGraphName);
  if (g.graph) g.graph.As(&g.control);

  if (g.graph) g.virtualCamera = devices::AddDeviceByName(devices::kVirtualCameraName, g.graph.Get());
  if (g.virtualCamera) {
    // The filter answers for its output pin; the builder finds the pin's interface when a
    // filter does not.
    if (FAILED(g.virtualCamera.As(&g.streamConfig)) && g.builder)
      g.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g.virtualCamera.Get(),
                               IID_IAMStreamConfig, reinterpret_cast<void**>(g.streamConfig.ReleaseAndGetAddressOf()));
    if (g.streamConfig) ApplyKeepAliveFormat(g.streamConfig.Get());
  }

  if (g.builder && g.virtualCamera && g.nullRenderer)
    g.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g.virtualCamera.Get(), nullptr,
                            g.nullRenderer.Get());
  if (g.control && FAILED(g.control->Run())) g.control->Stop();
}

void TearDownKeepAliveGraph(KeepAliveGraph& g) {
  if (!g.Exists()) return;
  g.control->Stop();
  if (g.graph && g.virtualCamera) g.graph->RemoveFilter(g.virtualCamera.Get());
  ReleaseKeepAliveGraph(g);
}

void ReleaseKeepAliveGraph(KeepAliveGraph& g) {
  if (!g.Exists()) return;
  g.nullRenderer.Reset();
  g.builder.Reset();
  g.graph.Reset();
  g.control.Reset();
  g.virtualCamera.Reset();
  g.streamConfig.Reset();
}

}  // namespace vexlo
