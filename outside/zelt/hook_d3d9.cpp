// Direct3D 9: the device's Present and PresentEx and the swap chain's Present copy the back
// buffer before the frame is shown; Reset and ResetEx drop the copies made for the old size,
// and the device's last Release by the game drops them too.

#include <windows.h>
#include <d3d9.h>

#include <mutex>

#include "frame_copier.h"
#include "game_frame_sink.h"
#include "game_hooks.h"
#include "method_tables.h"
#include "staging_ring.h"

namespace zelt {
namespace {

using ReleaseFn = ULONG(STDMETHODCALLTYPE*)(IDirect3DDevice9*);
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

ReleaseFn g_release = nullptr;
PresentFn g_present = nullptr;
ResetFn g_reset = nullptr;
PresentExFn g_presentEx = nullptr;
ResetExFn g_resetEx = nullptr;
SwapChainPresentFn g_swapChainPresent = nullptr;

// System-memory copies of the back buffer in turn (see StagingRing): the back buffer goes
// into a free one, and the one copied at an earlier Present is locked, without waiting where
// the device allows, and copied out by the frame copier while the game goes on.
struct Staging {
  IDirect3DDevice9* device = nullptr;  // not held: only compared
  IDirect3DSurface9* copies[StagingRing::kMaxSlots] = {};
  StagingRing ring;
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;

  // Each copy holds a reference to the device.
  ULONG HeldCopies() const {
    ULONG held = 0;
    for (const auto* copy : copies) held += copy ? 1 : 0;
    return held;
  }

  void Clear() {
    device = nullptr;  // first: releasing a copy releases the device, which comes back here
    const int reading = ring.ReadingSlot();
    if (reading >= 0) {
      WaitFrameCopy();
      copies[reading]->UnlockRect();
    }
    ring.Clear();
    for (auto*& copy : copies) {
      if (copy) copy->Release();
      copy = nullptr;
    }
    width = height = 0;
  }
};

// Recursive: a copy released under it releases its device, whose Release hook takes it again.
std::recursive_mutex g_stagingLock;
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

// Gives back the copy the copier finished, and hands it the oldest copy the device is done
// with; a copy still being made waits for a later Present.
void ReadStaged(Staging& s) {
  const int reading = s.ring.ReadingSlot();
  if (reading >= 0) {
    if (!FrameCopyDone()) return;
    s.copies[reading]->UnlockRect();
    s.ring.Release(reading);
  }
  const int oldest = s.ring.OldestWritten();
  if (oldest < 0) return;
  D3DLOCKED_RECT locked{};
  const HRESULT lockedResult =
      s.copies[oldest]->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_DONOTWAIT);
  if (lockedResult == D3DERR_WASSTILLDRAWING) return;
  if (FAILED(lockedResult)) {
    s.ring.Release(oldest);
    return;
  }
  s.ring.Reading(oldest);
  GamePicture picture;
  picture.pixels = static_cast<const uint8_t*>(locked.pBits);
  picture.pitch = locked.Pitch;
  picture.width = int32_t(s.width);
  picture.height = int32_t(s.height);
  StartFrameCopy(picture);  // the copier was done: it takes the picture
}

// Copies the back buffer into a free system-memory surface, made anew for a new device or
// size.
void StageBackBuffer(Staging& s, IDirect3DDevice9* device, IDirect3DSurface9* backBuffer) {
  D3DSURFACE_DESC desc{};
  if (FAILED(backBuffer->GetDesc(&desc)) || !Capturable(desc.Format) ||
      desc.MultiSampleType != D3DMULTISAMPLE_NONE) {
    return;
  }
  if (s.device != device || s.width != desc.Width || s.height != desc.Height ||
      s.format != desc.Format) {
    s.Clear();
    for (int i = 0; i < s.ring.Slots(); ++i) {
      if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                     D3DPOOL_SYSTEMMEM, &s.copies[i],
                                                     nullptr))) {
        s.Clear();
        return;
      }
    }
    s.device = device;
    s.width = desc.Width;
    s.height = desc.Height;
    s.format = desc.Format;
  }
  const int slot = s.ring.FreeSlot();
  if (slot >= 0 && SUCCEEDED(device->GetRenderTargetData(backBuffer, s.copies[slot]))) {
    s.ring.Written(slot);
  }
}

// The capture at a Present of DEVICE's swap chain SWAPCHAIN.
void CaptureChain(IDirect3DDevice9* device, IDirect3DSwapChain9* swapChain, HWND override) {
  std::lock_guard<std::recursive_mutex> hold(g_stagingLock);
  if (g_staging.device == device) ReadStaged(g_staging);
  if (!GameFrameWanted(PresentWindow(swapChain, device, override))) return;
  IDirect3DSurface9* backBuffer = nullptr;
  if (SUCCEEDED(swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    StageBackBuffer(g_staging, device, backBuffer);
    backBuffer->Release();
  }
}

void CaptureDevice(IDirect3DDevice9* device, HWND override) {
  NoteDirect3DFrame();
  IDirect3DSwapChain9* swapChain = nullptr;
  if (FAILED(device->GetSwapChain(0, &swapChain))) return;
  CaptureChain(device, swapChain, override);
  swapChain->Release();
}

void CaptureSwapChain(IDirect3DSwapChain9* swapChain, HWND override) {
  NoteDirect3DFrame();
  IDirect3DDevice9* device = nullptr;
  if (FAILED(swapChain->GetDevice(&device))) return;
  CaptureChain(device, swapChain, override);
  device->Release();
}

void DropStaging() {
  std::lock_guard<std::recursive_mutex> hold(g_stagingLock);
  g_staging.Clear();
}

// When the references left are the copies' own, the game has let the device go: the copies
// go, and the device with them.
ULONG STDMETHODCALLTYPE HookedRelease(IDirect3DDevice9* device) {
  const ULONG left = g_release(device);
  if (left != 0) {
    CaptureGuarded([&] {
      std::lock_guard<std::recursive_mutex> hold(g_stagingLock);
      if (g_staging.device == device && left == g_staging.HeldCopies()) g_staging.Clear();
    });
  }
  return left;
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
    PatchMethod(table, slots::kUnknownRelease, &HookedRelease, &g_release);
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
