// d3d11game: the Direct3D 11 + DXGI test game. Modes: "discard" (DXGI_SWAP_EFFECT_DISCARD, one
// buffer, IDXGISwapChain::Present), "flip" (DXGI_SWAP_EFFECT_FLIP_DISCARD, two buffers,
// IDXGISwapChain::Present), "present1" (a swap chain from IDXGIFactory2::CreateSwapChainForHwnd,
// flip model, IDXGISwapChain1::Present1). Resizing is ResizeBuffers. Options and output:
// game_options.h.

#include <d3d11_1.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstring>

#include "game_loop.h"

namespace testgames {
namespace {

using Microsoft::WRL::ComPtr;

enum class Chain { Discard, Flip, Present1 };

constexpr DXGI_FORMAT kFormat = DXGI_FORMAT_B8G8R8A8_UNORM;

class D3D11Renderer : public Renderer {
 public:
  D3D11Renderer(HWND window, Chain chain) : window_(window), chain_(chain) {}

  bool Create(Size size) {
    size_ = size;
    HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
                                   D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0,
                                   D3D11_SDK_VERSION, &device_, nullptr, &context_);
    if (FAILED(hr)) return Fail("D3D11CreateDevice", hr);
    ComPtr<IDXGIDevice> dxgiDevice;
    ComPtr<IDXGIAdapter> adapter;
    ComPtr<IDXGIFactory2> factory;
    if (FAILED(hr = device_.As(&dxgiDevice)) || FAILED(hr = dxgiDevice->GetAdapter(&adapter)) ||
        FAILED(hr = adapter->GetParent(IID_PPV_ARGS(&factory)))) {
      return Fail("IDXGIFactory2", hr);
    }
    const bool flip = chain_ != Chain::Discard;
    if (chain_ == Chain::Present1) {
      DXGI_SWAP_CHAIN_DESC1 desc{};
      desc.Width = size.width;
      desc.Height = size.height;
      desc.Format = kFormat;
      desc.SampleDesc.Count = 1;
      desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
      desc.BufferCount = 2;
      desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
      hr = factory->CreateSwapChainForHwnd(device_.Get(), window_, &desc, nullptr, nullptr,
                                           &swapChain1_);
      if (FAILED(hr)) return Fail("CreateSwapChainForHwnd", hr);
      swapChain_ = swapChain1_;
    } else {
      DXGI_SWAP_CHAIN_DESC desc{};
      desc.BufferDesc.Width = size.width;
      desc.BufferDesc.Height = size.height;
      desc.BufferDesc.Format = kFormat;
      desc.SampleDesc.Count = 1;
      desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
      desc.BufferCount = flip ? 2 : 1;
      desc.OutputWindow = window_;
      desc.Windowed = TRUE;
      desc.SwapEffect = flip ? DXGI_SWAP_EFFECT_FLIP_DISCARD : DXGI_SWAP_EFFECT_DISCARD;
      hr = factory->CreateSwapChain(device_.Get(), &desc, &swapChain_);
      if (FAILED(hr)) return Fail("CreateSwapChain", hr);
    }
    factory->MakeWindowAssociation(window_, DXGI_MWA_NO_ALT_ENTER);
    return MakeTarget();
  }

  // Wine's ClearView does nothing, and shaders would need a compiler at run time: each
  // rectangle is cleared into a scratch target and copied into the back buffer, all on the GPU.
  bool Draw(uint32_t frame) override {
    PatternRect rects[kPatternRects];
    PatternRects(size_.width, size_.height, frame, rects);
    ComPtr<ID3D11Resource> back;
    target_->GetResource(&back);
    for (const PatternRect& r : rects) {
      if (r.left >= r.right || r.top >= r.bottom) continue;
      const float colour[4] = {r.colour.r / 255.0f, r.colour.g / 255.0f, r.colour.b / 255.0f, 1.0f};
      context_->ClearRenderTargetView(scratchTarget_.Get(), colour);
      const D3D11_BOX box{0, 0, 0, static_cast<UINT>(r.right - r.left),
                          static_cast<UINT>(r.bottom - r.top), 1};
      context_->CopySubresourceRegion(back.Get(), 0, r.left, r.top, 0, scratch_.Get(), 0, &box);
    }
    return true;
  }

  bool Read(ReadBack* out) override {
    ComPtr<ID3D11Texture2D> back;
    HRESULT hr = swapChain_->GetBuffer(0, IID_PPV_ARGS(&back));
    if (FAILED(hr)) return Fail("GetBuffer", hr);
    if (!staging_) {
      D3D11_TEXTURE2D_DESC desc;
      back->GetDesc(&desc);
      desc.BindFlags = 0;
      desc.MiscFlags = 0;
      desc.Usage = D3D11_USAGE_STAGING;
      desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
      hr = device_->CreateTexture2D(&desc, nullptr, &staging_);
      if (FAILED(hr)) return Fail("CreateTexture2D", hr);
    }
    context_->CopyResource(staging_.Get(), back.Get());
    D3D11_MAPPED_SUBRESOURCE mapped;
    hr = context_->Map(staging_.Get(), 0, D3D11_MAP_READ, 0, &mapped);
    if (FAILED(hr)) return Fail("Map", hr);
    const size_t row = static_cast<size_t>(size_.width) * 4;
    out->bytes.resize(row * size_.height);
    for (int y = 0; y < size_.height; ++y) {
      std::memcpy(out->bytes.data() + row * y,
                  static_cast<const uint8_t*>(mapped.pData) + static_cast<size_t>(mapped.RowPitch) * y,
                  row);
    }
    context_->Unmap(staging_.Get(), 0);
    out->view = {out->bytes.data(), static_cast<ptrdiff_t>(row), size_.width, size_.height, 4};
    return true;
  }

  bool Present() override {
    HRESULT hr;
    if (chain_ == Chain::Present1) {
      const DXGI_PRESENT_PARAMETERS params{};
      hr = swapChain1_->Present1(0, 0, &params);
    } else {
      hr = swapChain_->Present(0, 0);
    }
    return SUCCEEDED(hr) || Fail("Present", hr);
  }

  bool Resize(Size size) override {
    // ResizeBuffers needs every reference to the old buffers gone.
    target_.Reset();
    scratchTarget_.Reset();
    scratch_.Reset();
    staging_.Reset();
    context_->ClearState();
    context_->Flush();
    const HRESULT hr = swapChain_->ResizeBuffers(0, size.width, size.height, DXGI_FORMAT_UNKNOWN, 0);
    if (FAILED(hr)) return Fail("ResizeBuffers", hr);
    size_ = size;
    return MakeTarget();
  }

 private:
  bool MakeTarget() {
    ComPtr<ID3D11Texture2D> back;
    HRESULT hr = swapChain_->GetBuffer(0, IID_PPV_ARGS(&back));
    if (FAILED(hr)) return Fail("GetBuffer", hr);
    hr = device_->CreateRenderTargetView(back.Get(), nullptr, &target_);
    if (FAILED(hr)) return Fail("CreateRenderTargetView", hr);
    // Large enough for the largest pattern rectangle, a quadrant or a band half.
    D3D11_TEXTURE2D_DESC desc;
    back->GetDesc(&desc);
    desc.Width = (size_.width + 1) / 2;
    desc.Height = (size_.height + 1) / 2;
    desc.BindFlags = D3D11_BIND_RENDER_TARGET;
    desc.MiscFlags = 0;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.CPUAccessFlags = 0;
    hr = device_->CreateTexture2D(&desc, nullptr, &scratch_);
    if (FAILED(hr)) return Fail("CreateTexture2D", hr);
    hr = device_->CreateRenderTargetView(scratch_.Get(), nullptr, &scratchTarget_);
    return SUCCEEDED(hr) || Fail("CreateRenderTargetView", hr);
  }

  static bool Fail(const char* what, HRESULT hr) {
    std::fprintf(stderr, "d3d11game: %s failed (0x%08lx)\n", what, static_cast<unsigned long>(hr));
    return false;
  }

  HWND window_;
  Chain chain_;
  Size size_;
  ComPtr<ID3D11Device> device_;
  ComPtr<ID3D11DeviceContext> context_;
  ComPtr<IDXGISwapChain> swapChain_;
  ComPtr<IDXGISwapChain1> swapChain1_;
  ComPtr<ID3D11RenderTargetView> target_;
  ComPtr<ID3D11Texture2D> scratch_;
  ComPtr<ID3D11RenderTargetView> scratchTarget_;
  ComPtr<ID3D11Texture2D> staging_;
};

std::unique_ptr<Renderer> CreateD3D11(HWND window, Size size, const std::wstring& mode) {
  const Chain chain = mode == L"flip" ? Chain::Flip
                      : mode == L"present1" ? Chain::Present1
                                            : Chain::Discard;
  auto renderer = std::make_unique<D3D11Renderer>(window, chain);
  if (!renderer->Create(size)) return nullptr;
  return renderer;
}

}  // namespace
}  // namespace testgames

int main() {
  return testgames::RunGame(
      {L"d3d11", {L"discard", L"flip", L"present1"}, testgames::CreateD3D11});
}
