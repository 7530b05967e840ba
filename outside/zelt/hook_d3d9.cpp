// Direct3D 9: the device's Present and PresentEx and the swap chain's Present copy the back
// buffer before the frame is shown; Reset and ResetEx drop the copies made for the old size.

#include <windows.h>
#include <d3d9.h>

#include <mutex>

#include "game_frame_sink.h"
#include "game_hooks.h"
#include "method_tables.h"

namespace zelt {
namespace {

using PresentFn = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, const RECT*, const RECT*, HWND,
                                              const RGNDATA*);
using ResetFn = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9*, D3DPRESENT_PARAMETERS*);
using PresentExFn = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9Ex*, const RECT*, const RECT*,
                                                HWND, const RGNDATA*, DWORD);
using ResetExFn = HRESULT(STDMETHODCALLTYPE*)(IDirect3DDevice9Ex*, D3DPRESENT_PARAMETERS*,
                                              D3DDISPLAYMODEEX*);
using SwapChainPresentFn = HRESULT(STDMETHODCALLTYPE*)(IDirect3DSwapChain9*, const RECT*,
                                                       const RECT*, HWND, const RGNDATA*,
                                                       DWORD);

PresentFn g_present = nullptr;
ResetFn g_reset = nullptr;
PresentExFn g_presentEx = nullptr;
ResetExFn g_resetEx = nullptr;
SwapChainPresentFn g_swapChainPresent = nullptr;

// Two system-memory copies in turn: the back buffer goes into one while the other, copied at
// the frame before, is read; reading the copy just made would wait for the device.
struct Staging {
  IDirect3DDevice9* device = nullptr;  // not held: only compared
  IDirect3DSurface9* copies[2] = {};
  bool filled[2] = {};
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  int next = 0;

  void Clear() {
    for (int i = 0; i < 2; ++i) {
      if (copies[i]) copies[i]->Release();
      copies[i] = nullptr;
      filled[i] = false;
    }
    device = nullptr;
    width = height = 0;
    next = 0;
  }
};

std::mutex g_stagingLock;
Staging g_staging;

bool Capturable(D3DFORMAT format) {
  return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}

HWND PresentWindow(IDirect3DSwapChain9* swapChain, IDirect3DDevice9* device, HWND override) {
  if (override) return override;
  D3DPRESENT_PARAMETERS parameters{};
  if (swapChain && SUCCEEDED(swapChain->GetPresentParameters(&parameters)) &&
      parameters.hDeviceWindow) {
    return parameters.hDeviceWindow;
  }
  D3DDEVICE_CREATION_PARAMETERS creation{};
  if (device && SUCCEEDED(device->GetCreationParameters(&creation))) return creation.hFocusWindow;
  return nullptr;
}

void CaptureBackBuffer(IDirect3DDevice9* device, IDirect3DSurface9* backBuffer) {
  D3DSURFACE_DESC desc{};
  if (FAILED(backBuffer->GetDesc(&desc)) || !Capturable(desc.Format) ||
      desc.MultiSampleType != D3DMULTISAMPLE_NONE) {
    return;
  }
  std::lock_guard<std::mutex> hold(g_stagingLock);
  Staging& s = g_staging;
  if (s.device != device || s.width != desc.Width || s.height != desc.Height ||
      s.format != desc.Format) {
    s.Clear();
    for (auto*& copy : s.copies) {
      if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                     D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
        s.Clear();
        return;
      }
    }
    s.device = device;
    s.width = desc.Width;
    s.height = desc.Height;
    s.format = desc.Format;
  }
  const int now = s.next;
  const int previous = now ^ 1;
  s.filled[now] = SUCCEEDED(device->GetRenderTargetData(backBuffer, s.copies[now]));
  s.next = previous;
  if (!s.filled[previous]) return;
  s.filled[previous] = false;
  D3DLOCKED_RECT locked{};
  if (FAILED(s.copies[previous]->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return;
  GamePicture picture;
  picture.pixels = static_cast<const uint8_t*>(locked.pBits);
  picture.pitch = locked.Pitch;
  picture.width = int32_t(desc.Width);
  picture.height = int32_t(desc.Height);
  DeliverGameFrame(picture);
  s.copies[previous]->UnlockRect();
}

void CaptureDevice(IDirect3DDevice9* device, HWND override) {
  NoteDirect3DFrame();
  IDirect3DSwapChain9* swapChain = nullptr;
  if (FAILED(device->GetSwapChain(0, &swapChain))) return;
  if (GameFrameWanted(PresentWindow(swapChain, device, override))) {
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
      CaptureBackBuffer(device, backBuffer);
      backBuffer->Release();
    }
  }
  swapChain->Release();
}

void CaptureSwapChain(IDirect3DSwapChain9* swapChain, HWND override) {
  NoteDirect3DFrame();
  IDirect3DDevice9* device = nullptr;
  if (SUCCEEDED(swapChain->GetDevice(&device))) {
    if (GameFrameWanted(PresentWindow(swapChain, device, override))) {
      IDirect3DSurface9* backBuffer = nullptr;
      if (SUCCEEDED(swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        CaptureBackBuffer(device, backBuffer);
        backBuffer->Release();
      }
    }
    device->Release();
  }
}

void DropStaging() {
  std::lock_guard<std::mutex> hold(g_stagingLock);
  g_staging.Clear();
}

HRESULT STDMETHODCALLTYPE HookedPresent(IDirect3DDevice9* device, const RECT* source,
                                        const RECT* target, HWND override,
                                        const RGNDATA* dirty) {
  CaptureGuarded([&] { CaptureDevice(device, override); });
  return g_present(device, source, target, override, dirty);
}

HRESULT STDMETHODCALLTYPE HookedPresentEx(IDirect3DDevice9Ex* device, const RECT* source,
                                          const RECT* target, HWND override,
                                          const RGNDATA* dirty, DWORD flags) {
  if (!(flags & D3DPRESENT_DONOTWAIT)) CaptureGuarded([&] { CaptureDevice(device, override); });
  return g_presentEx(device, source, target, override, dirty, flags);
}

HRESULT STDMETHODCALLTYPE HookedSwapChainPresent(IDirect3DSwapChain9* swapChain,
                                                 const RECT* source, const RECT* target,
                                                 HWND override, const RGNDATA* dirty,
                                                 DWORD flags) {
  CaptureGuarded([&] { CaptureSwapChain(swapChain, override); });
  return g_swapChainPresent(swapChain, source, target, override, dirty, flags);
}

HRESULT STDMETHODCALLTYPE HookedReset(IDirect3DDevice9* device,
                                      D3DPRESENT_PARAMETERS* parameters) {
  CaptureGuarded(DropStaging);
  return g_reset(device, parameters);
}

HRESULT STDMETHODCALLTYPE HookedResetEx(IDirect3DDevice9Ex* device,
                                        D3DPRESENT_PARAMETERS* parameters,
                                        D3DDISPLAYMODEEX* mode) {
  CaptureGuarded(DropStaging);
  return g_resetEx(device, parameters, mode);
}

}  // namespace

bool InstallD3D9Hooks() {
  HMODULE d3d9 = GetModuleHandleW(L"d3d9.dll");
  if (!d3d9) return false;
  const ModuleImage image = ImageOf(d3d9);
  const MethodTableOffsets& measured = HookStateOf(sg_Shared).Tables[kOwnBitness];

  // The offsets the virtual camera published where they fit this module, else our own.
  void** device = nullptr;
  if (sg_Shared.D3D9DevicePresentOffset > 0) {
    device = TableHolding(image, image.base + uint32_t(sg_Shared.D3D9DevicePresentOffset),
                          slots::kD3D9DevicePresent,
                          sg_Shared.D3D9DeviceResetOffset > 0
                              ? image.base + uint32_t(sg_Shared.D3D9DeviceResetOffset)
                              : 0,
                          slots::kD3D9DeviceReset);
  }
  if (!device) device = TableAt(image, measured.D3D9Device, slots::kD3D9DevicePresent + 1);
  void** deviceEx = TableAt(image, measured.D3D9DeviceEx, slots::kD3D9DeviceExResetEx + 1);
  void** swapChain = nullptr;
  if (sg_Shared.D3D9SwapChainPresentOffset > 0) {
    swapChain = TableHolding(image, image.base + uint32_t(sg_Shared.D3D9SwapChainPresentOffset),
                             slots::kD3D9SwapChainPresent, 0, 0);
  }
  if (!swapChain) {
    swapChain = TableAt(image, measured.D3D9SwapChain, slots::kD3D9SwapChainPresent + 1);
  }
  if (!device && !deviceEx) return false;

  for (void** table : {device, deviceEx}) {
    if (!table) continue;
    PatchMethod(table, slots::kD3D9DeviceReset, &HookedReset, &g_reset);
    PatchMethod(table, slots::kD3D9DevicePresent, &HookedPresent, &g_present);
  }
  if (deviceEx) {
    PatchMethod(deviceEx, slots::kD3D9DeviceExPresentEx, &HookedPresentEx, &g_presentEx);
    PatchMethod(deviceEx, slots::kD3D9DeviceExResetEx, &HookedResetEx, &g_resetEx);
  }
  if (swapChain) {
    PatchMethod(swapChain, slots::kD3D9SwapChainPresent, &HookedSwapChainPresent,
          &g_swapChainPresent);
  }
  return g_present != nullptr;
}

}  // namespace zelt
