// The Direct3D probes: create a device and a swap chain once, read where their presentation
// methods lie, and publish those places as offsets from the module's load address, so that
// the capture library can find the same methods inside a game.

#include <windows.h>
#include <d3d9.h>
#include <d3d11.h>
#include <dxgi.h>

#include <wrl/client.h>

#include <cstdint>

#include "resource.h"
#include "scoped_handle.h"
#include "scene_layer.h"
#include "zelt.h"
#include "module_of.h"

namespace vcam {

using Microsoft::WRL::ComPtr;

namespace {

// Positions in the interfaces' method tables (IUnknown's three methods first).
inline constexpr int kD3D9DeviceReset = 16;
inline constexpr int kD3D9DevicePresent = 17;
inline constexpr int kD3D9SwapChainPresent = 3;
inline constexpr int kDxgiSwapChainPresent = 8;

inline constexpr UINT kD3D9SdkVersion = 32;
inline constexpr UINT kD3D11SdkVersion = 7;
// Software vertex processing, driver management disabled.
inline constexpr DWORD kD3D9ProbeBehaviour =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_DISABLE_DRIVER_MANAGEMENT;
static_assert(kD3D9ProbeBehaviour == 0x120);

using Direct3DCreate9Fn = IDirect3D9*(WINAPI*)(UINT);
using D3D11CreateDeviceFn = HRESULT(WINAPI*)(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT,
                                             const D3D_FEATURE_LEVEL*, UINT, UINT,
                                             ID3D11Device**, D3D_FEATURE_LEVEL*,
                                             ID3D11DeviceContext**);
using D3D11CreateDeviceAndSwapChainFn = HRESULT(WINAPI*)(
    IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT, const D3D_FEATURE_LEVEL*, UINT, UINT,
    const DXGI_SWAP_CHAIN_DESC*, IDXGISwapChain**, ID3D11Device**, D3D_FEATURE_LEVEL*,
    ID3D11DeviceContext**);

template <class Fn>
Fn ProcOf(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Offset from the module's load address of the method at `slot` of a COM object's table.
int32_t MethodOffset(void* object, int slot, HMODULE module) {
  void** table = *static_cast<void***>(object);
  const auto method = reinterpret_cast<uintptr_t>(table[slot]);
  return static_cast<int32_t>(method - reinterpret_cast<uintptr_t>(module));
}

INT_PTR CALLBACK ProbeDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The module holding this code (the filter module; the program itself when linked into one),
// which carries the probe window's dialog template.
HINSTANCE OwnModule() { return vexlo::win::ModuleOf(&ProbeDialogProc); }

// The hidden window the devices are made for; destroyed with the probe.
class ProbeWindow {
 public:
  ProbeWindow()
      : m_window(CreateDialogParamW(OwnModule(), MAKEINTRESOURCEW(IDD_PROBE_WINDOW), nullptr,
                                    ProbeDialogProc, 0)) {}
  ~ProbeWindow() {
    if (m_window) DestroyWindow(m_window);
  }
  ProbeWindow(const ProbeWindow&) = delete;
  ProbeWindow& operator=(const ProbeWindow&) = delete;
  HWND Get() const { return m_window; }

 private:
  HWND m_window;
};

}  // namespace

bool ProbeDirect3D9(HMODULE d3d9) {
  if (!d3d9) return false;
  ProbeWindow window;
  if (!window.Get()) return false;
  auto create = ProcOf<Direct3DCreate9Fn>(d3d9, "Direct3DCreate9");
  if (!create) return false;
  ComPtr<IDirect3D9> direct3d;
  *direct3d.ReleaseAndGetAddressOf() = create(kD3D9SdkVersion);  // takes the creation's reference
  if (!direct3d) return false;

  D3DDISPLAYMODE mode{};
  if (FAILED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
    mode.Format = D3DFMT_UNKNOWN;  // a windowed device takes the desktop's format
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.BackBufferFormat = mode.Format;
  ComPtr<IDirect3DDevice9> device;
  const HRESULT created = direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                 window.Get(), kD3D9ProbeBehaviour,
                                                 &parameters, device.GetAddressOf());
  const bool published = SUCCEEDED(created) && device;
  if (published) {
    sg_Shared.D3D9DevicePresentOffset = MethodOffset(device.Get(), kD3D9DevicePresent, d3d9);
    sg_Shared.D3D9DeviceResetOffset = MethodOffset(device.Get(), kD3D9DeviceReset, d3d9);
    ComPtr<IDirect3DSwapChain9> swapChain;
    if (SUCCEEDED(device->GetSwapChain(0, swapChain.GetAddressOf())) && swapChain) {
      sg_Shared.D3D9SwapChainPresentOffset =
          MethodOffset(swapChain.Get(), kD3D9SwapChainPresent, d3d9);
    }
  }
  return published;
}

bool ProbeDxgi(HMODULE dxgi) {
  if (!dxgi) return false;
  ProbeWindow window;
  if (!window.Get()) return false;
  // Declared first, so the module goes after everything made from it.
  const vexlo::win::UniqueModule d3d11(LoadLibraryW(L"d3d11"));
  if (!d3d11) return false;

  bool published = false;
  auto createDevice = ProcOf<D3D11CreateDeviceFn>(d3d11.Get(), "D3D11CreateDevice");
  auto createWithSwapChain =
      ProcOf<D3D11CreateDeviceAndSwapChainFn>(d3d11.Get(), "D3D11CreateDeviceAndSwapChain");
  const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
  ComPtr<ID3D11Device> device;
  ComPtr<ID3D11DeviceContext> deviceContext;
  if (createDevice &&
      SUCCEEDED(createDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1,
                             kD3D11SdkVersion, device.GetAddressOf(), nullptr,
                             deviceContext.GetAddressOf())) &&
      createWithSwapChain) {
    RECT client{};
    GetClientRect(window.Get(), &client);
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.Width = static_cast<UINT>(client.right - client.left);
    desc.BufferDesc.Height = static_cast<UINT>(client.bottom - client.top);
    desc.BufferDesc.RefreshRate = {60, 1};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = window.Get();
    desc.Windowed = TRUE;
    ComPtr<IDXGISwapChain> swapChain;
    if (SUCCEEDED(createWithSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1,
                                      kD3D11SdkVersion, &desc, swapChain.GetAddressOf(),
                                      device.ReleaseAndGetAddressOf(), nullptr,
                                      deviceContext.ReleaseAndGetAddressOf())) &&
        swapChain) {
      sg_Shared.DxgiSwapChainPresentOffset =
          MethodOffset(swapChain.Get(), kDxgiSwapChainPresent, dxgi);
      published = true;
    }
  }
  return published;
}

}  // namespace vcam
