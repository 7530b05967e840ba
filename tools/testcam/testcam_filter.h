#pragma once
// The test camera: a video input device with one capture pin that streams the test pattern
// (test_pattern.h) at 25 frames per second in the format chosen with IAMStreamConfig.

#include <windows.h>
#include <dshow.h>

#include <optional>

#include "ds_base.h"
#include "testcam_types.h"

// {3F6A2C1E-8B4D-4E7A-9C05-7D21B6E4A9F3}
inline constexpr CLSID CLSID_VexloTestCamera = {
    0x3f6a2c1e, 0x8b4d, 0x4e7a, {0x9c, 0x05, 0x7d, 0x21, 0xb6, 0xe4, 0xa9, 0xf3}};

class CTestCamera;

class CTestCameraStream : public CDynamicSourceStream, public IAMStreamConfig, public IKsPropertySet {
 public:
  CTestCameraStream(HRESULT* phr, CTestCamera* parent);

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // Every mode, or only the one chosen with SetFormat.
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT SetMediaType(const CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* requested) override;

  // IAMStreamConfig. SetFormat takes one of the offered modes while the filter is stopped;
  // a connected pin is reconnected with it through the graph.
  HRESULT STDMETHODCALLTYPE SetFormat(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetFormat(AM_MEDIA_TYPE** type) override;
  HRESULT STDMETHODCALLTYPE GetNumberOfCapabilities(int* count, int* size) override;
  HRESULT STDMETHODCALLTYPE GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override;

  // IKsPropertySet: the pin category is PIN_CATEGORY_CAPTURE.
  HRESULT STDMETHODCALLTYPE Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize,
                                void* data, DWORD size) override;
  HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize,
                                void* data, DWORD size, DWORD* returned) override;
  HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

 protected:
  // Waits for the frame's time on the graph clock, then draws frame n with the times
  // n x 40 ms to (n + 1) x 40 ms.
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT OnThreadCreate() override;

 private:
  // True once the filter runs and the stream time has reached `start`; false when a
  // command is waiting for the streaming thread.
  bool WaitForFrameTime(REFERENCE_TIME start);

  CCritSec m_modeLock;             // innermost: guards the two modes
  std::optional<testcam::CamMode> m_chosen;  // SetFormat's choice
  std::optional<testcam::CamMode> m_streaming;  // the connection's mode
  long long m_frame = 0;           // streaming thread only
};

class CTestCamera : public CDynamicSource {
 public:
  static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  // A live source cannot deliver data while paused.
  HRESULT STDMETHODCALLTYPE GetState(DWORD milliseconds, FILTER_STATE* state) override;

 private:
  CTestCamera(LPUNKNOWN outer, HRESULT* phr);
};
