// d3d9game: the Direct3D 9 test game. Modes: "device" presents with IDirect3DDevice9::Present,
// "swapchain" with the implicit swap chain's IDirect3DSwapChain9::Present, "ex" makes a
// Direct3D9Ex device and presents with PresentEx. Resizing is a device Reset. Options and
// output: game_options.h.

#include <d3d9.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstring>

#include "game_loop.h"

namespace testgames {
namespace {

using Microsoft::WRL::ComPtr;

enum class PresentBy { Device, SwapChain, DeviceEx };

class D3D9Renderer : public Renderer {
 public:
  D3D9Renderer(HWND window, PresentBy by) : window_(window), by_(by) {}

  bool Create(Size size) {
    params_.BackBufferWidth = size.width;
    params_.BackBufferHeight = size.height;
    params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    params_.BackBufferCount = 1;
    params_.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params_.hDeviceWindow = window_;
    params_.Windowed = TRUE;
    params_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    const DWORD flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
    HRESULT hr;
    if (by_ == PresentBy::DeviceEx) {
      ComPtr<IDirect3D9Ex> d3d;
      hr = Direct3DCreate9Ex(D3D_SDK_VERSION, &d3d);
      if (FAILED(hr)) return Fail("Direct3DCreate9Ex", hr);
      hr = d3d->CreateDeviceEx(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, flags, &params_,
                               nullptr, &deviceEx_);
      if (FAILED(hr)) return Fail("CreateDeviceEx", hr);
      device_ = deviceEx_;
    } else {
      ComPtr<IDirect3D9> d3d;
      d3d.Attach(Direct3DCreate9(D3D_SDK_VERSION));
      if (!d3d) return Fail("Direct3DCreate9", E_FAIL);
      hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, flags, &params_,
                             &device_);
      if (FAILED(hr)) return Fail("CreateDevice", hr);
    }
    return TakeSwapChain();
  }

  bool Draw(uint32_t frame) override {
    PatternRect rects[kPatternRects];
    PatternRects(params_.BackBufferWidth, params_.BackBufferHeight, frame, rects);
    for (const PatternRect& r : rects) {
      if (r.left >= r.right || r.top >= r.bottom) continue;
      const D3DRECT area{r.left, r.top, r.right, r.bottom};
      const HRESULT hr = device_->Clear(1, &area, D3DCLEAR_TARGET,
                                        D3DCOLOR_XRGB(r.colour.r, r.colour.g, r.colour.b), 1.0f, 0);
      if (FAILED(hr)) return Fail("Clear", hr);
    }
    return true;
  }

  bool Read(ReadBack* out) override {
    ComPtr<IDirect3DSurface9> back;
    HRESULT hr = device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (FAILED(hr)) return Fail("GetBackBuffer", hr);
    const int w = params_.BackBufferWidth, h = params_.BackBufferHeight;
    if (!readSurface_) {
      hr = device_->CreateOffscreenPlainSurface(w, h, params_.BackBufferFormat,
                                                D3DPOOL_SYSTEMMEM, &readSurface_, nullptr);
      if (FAILED(hr)) return Fail("CreateOffscreenPlainSurface", hr);
    }
    hr = device_->GetRenderTargetData(back.Get(), readSurface_.Get());
    if (FAILED(hr)) return Fail("GetRenderTargetData", hr);
    D3DLOCKED_RECT locked;
    hr = readSurface_->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return Fail("LockRect", hr);
    const size_t row = static_cast<size_t>(w) * 4;
    out->bytes.resize(row * h);
    for (int y = 0; y < h; ++y) {
      std::memcpy(out->bytes.data() + row * y,
                  static_cast<const uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(locked.Pitch) * y,
                  row);
    }
    readSurface_->UnlockRect();
    out->view = {out->bytes.data(), static_cast<ptrdiff_t>(row), w, h, 4};
    return true;
  }

  bool Present() override {
    HRESULT hr;
    switch (by_) {
      case PresentBy::SwapChain:
        hr = swapChain_->Present(nullptr, nullptr, nullptr, nullptr, 0);
        break;
      case PresentBy::DeviceEx:
        hr = deviceEx_->PresentEx(nullptr, nullptr, nullptr, nullptr, 0);
        break;
      case PresentBy::Device:
      default:
        hr = device_->Present(nullptr, nullptr, nullptr, nullptr);
        break;
    }
    return SUCCEEDED(hr) || Fail("Present", hr);
  }

  bool Resize(Size size) override {
    // Reset needs every default-pool resource released; the swap chain goes with it.
    readSurface_.Reset();
    swapChain_.Reset();
    params_.BackBufferWidth = size.width;
    params_.BackBufferHeight = size.height;
    const HRESULT hr = device_->Reset(&params_);
    if (FAILED(hr)) return Fail("Reset", hr);
    return TakeSwapChain();
  }

 private:
  bool TakeSwapChain() {
    const HRESULT hr = device_->GetSwapChain(0, &swapChain_);
    return SUCCEEDED(hr) || Fail("GetSwapChain", hr);
  }

  static bool Fail(const char* what, HRESULT hr) {
    std::fprintf(stderr, "d3d9game: %s failed (0x%08lx)\n", what, static_cast<unsigned long>(hr));
    return false;
  }

  HWND window_;
  PresentBy by_;
  D3DPRESENT_PARAMETERS params_{};
  ComPtr<IDirect3DDevice9> device_;
  ComPtr<IDirect3DDevice9Ex> deviceEx_;
  ComPtr<IDirect3DSwapChain9> swapChain_;
  ComPtr<IDirect3DSurface9> readSurface_;
};

std::unique_ptr<Renderer> CreateD3D9(HWND window, Size size, const std::wstring& mode) {
  const PresentBy by = mode == L"swapchain" ? PresentBy::SwapChain
                       : mode == L"ex"      ? PresentBy::DeviceEx
                                            : PresentBy::Device;
  auto renderer = std::make_unique<D3D9Renderer>(window, by);
  if (!renderer->Create(size)) return nullptr;
  return renderer;
}

}  // namespace
}  // namespace testgames

int main() {
  return testgames::RunGame({L"d3d9", {L"device", L"swapchain", L"ex"}, testgames::CreateD3D9});
}
