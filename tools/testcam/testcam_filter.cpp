#include "testcam_filter.h"

#include <cstring>
#include <new>

using testcam::CamMode;

CTestCameraStream::CTestCameraStream(HRESULT* phr, CTestCamera* parent)
    : CDynamicSourceStream(phr, parent, L"Capture") {}

HRESULT STDMETHODCALLTYPE CTestCameraStream::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IAMStreamConfig) return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
  if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
  return CDynamicSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CTestCameraStream::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  CAutoLock lock(&m_modeLock);
  if (m_chosen) {
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *type = testcam::MakeModeType(*m_chosen);
    return S_OK;
  }
  if (position >= testcam::ModeCount()) return VFW_S_NO_MORE_ITEMS;
  *type = testcam::MakeModeType(testcam::ModeAt(position));
  return S_OK;
}

HRESULT CTestCameraStream::CheckMediaType(const CMediaType* type) {
  if (!type) return E_POINTER;
  const std::optional<CamMode> mode = testcam::FindMode(*type);
  if (!mode) return E_FAIL;
  CAutoLock lock(&m_modeLock);
  return !m_chosen || *m_chosen == *mode ? S_OK : E_FAIL;
}

HRESULT CTestCameraStream::SetMediaType(const CMediaType* type) {
  const HRESULT hr = CDynamicSourceStream::SetMediaType(type);
  if (FAILED(hr)) return hr;
  CAutoLock lock(&m_modeLock);
  m_streaming = testcam::FindMode(*type);
  return S_OK;
}

HRESULT CTestCameraStream::DecideBufferSize(IMemAllocator* allocator,
                                            ALLOCATOR_PROPERTIES* requested) {
  std::optional<CamMode> mode;
  {
    CAutoLock lock(&m_modeLock);
    mode = m_streaming;
  }
  if (!mode) return E_UNEXPECTED;
  ALLOCATOR_PROPERTIES wanted = *requested;
  wanted.cBuffers = wanted.cBuffers < 3 ? 3 : wanted.cBuffers;
  const long bytes = static_cast<long>(
      testcam::FrameBytes(mode->format, mode->size.width, mode->size.height));
  wanted.cbBuffer = wanted.cbBuffer < bytes ? bytes : wanted.cbBuffer;
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(&wanted, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < bytes ? E_FAIL : S_OK;
}

HRESULT STDMETHODCALLTYPE CTestCameraStream::SetFormat(AM_MEDIA_TYPE* type) {
  std::optional<CamMode> mode;
  if (type) {
    mode = testcam::FindMode(*type);
    if (!mode) return VFW_E_INVALIDMEDIATYPE;
  }
  CMediaType wanted;
  {
    CAutoLock lock(m_lock);
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    {
      CAutoLock modeLock(&m_modeLock);
      m_chosen = mode;
      if (!mode || !IsConnected() || m_streaming == mode) {
        IncrementTypeVersion();
        return S_OK;
      }
    }
    IncrementTypeVersion();
    wanted = testcam::MakeModeType(*mode);
    if (GetConnected()->QueryAccept(&wanted) != S_OK) return VFW_E_INVALIDMEDIATYPE;
  }
  // The graph disconnects and connects the pin again; that takes the state lock itself.
  return DynamicReconnect(&wanted);
}

HRESULT STDMETHODCALLTYPE CTestCameraStream::GetFormat(AM_MEDIA_TYPE** type) {
  if (!type) return E_POINTER;
  CMediaType current;
  {
    CAutoLock lock(&m_modeLock);
    const std::optional<CamMode> mode = m_streaming ? m_streaming : m_chosen;
    current = testcam::MakeModeType(mode ? *mode : testcam::ModeAt(0));
  }
  *type = CreateMediaType(&current);
  return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CTestCameraStream::GetNumberOfCapabilities(int* count, int* size) {
  if (!count || !size) return E_POINTER;
  *count = testcam::ModeCount();
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestCameraStream::GetStreamCaps(int index, AM_MEDIA_TYPE** type,
                                                           BYTE* caps) {
  if (!type || !caps) return E_POINTER;
  if (index < 0 || index >= testcam::ModeCount()) return S_FALSE;
  const CamMode mode = testcam::ModeAt(index);
  const CMediaType offered = testcam::MakeModeType(mode);
  *type = CreateMediaType(&offered);
  if (!*type) return E_OUTOFMEMORY;
  VIDEO_STREAM_CONFIG_CAPS info{};
  info.guid = FORMAT_VideoInfo;
  info.InputSize = {mode.size.width, mode.size.height};
  info.MinCroppingSize = info.MaxCroppingSize = info.InputSize;
  info.CropGranularityX = info.CropGranularityY = 1;
  info.MinOutputSize = info.MaxOutputSize = info.InputSize;
  info.OutputGranularityX = info.OutputGranularityY = 1;
  info.MinFrameInterval = info.MaxFrameInterval = testcam::kFrameDuration;
  const auto* header = reinterpret_cast<const VIDEOINFOHEADER*>(offered.Format());
  info.MinBitsPerSecond = info.MaxBitsPerSecond = static_cast<LONG>(header->dwBitRate);
  std::memcpy(caps, &info, sizeof(info));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestCameraStream::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CTestCameraStream::Get(REFGUID set, DWORD id, void*, DWORD,
                                                 void* data, DWORD size, DWORD* returned) {
  return GetPinCategoryProperty(set, id, data, size, returned, PIN_CATEGORY_CAPTURE);
}

HRESULT STDMETHODCALLTYPE CTestCameraStream::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  return QueryPinCategorySupport(set, id, support);
}

HRESULT CTestCameraStream::OnThreadCreate() {
  m_frame = 0;
  return S_OK;
}

bool CTestCameraStream::WaitForFrameTime(REFERENCE_TIME start) {
  for (;;) {
    StreamCommand command;
    if (CheckCommand(&command)) return false;
    if (m_parent->State() == State_Running) {
      REFERENCE_TIME now = 0;
      if (FAILED(m_parent->StreamTime(now)) || now >= start) return true;
    }
    Sleep(2);
  }
}

HRESULT CTestCameraStream::FillBuffer(IMediaSample* sample) {
  std::optional<CamMode> mode;
  {
    CAutoLock lock(&m_modeLock);
    mode = m_streaming;
  }
  if (!mode) return E_UNEXPECTED;
  REFERENCE_TIME start = m_frame * testcam::kFrameDuration;
  REFERENCE_TIME stop = start + testcam::kFrameDuration;
  // A waiting command (the filter stops) ends the wait; the sample then goes nowhere.
  WaitForFrameTime(start);
  BYTE* data = nullptr;
  const size_t bytes = testcam::FrameBytes(mode->format, mode->size.width, mode->size.height);
  if (FAILED(sample->GetPointer(&data)) || static_cast<size_t>(sample->GetSize()) < bytes)
    return E_UNEXPECTED;
  testcam::FillFrame(mode->format, mode->size.width, mode->size.height, m_frame, data);
  sample->SetActualDataLength(static_cast<long>(bytes));
  sample->SetTime(&start, &stop);
  sample->SetSyncPoint(TRUE);
  ++m_frame;
  return S_OK;
}

CUnknown* CTestCamera::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* filter = new (std::nothrow) CTestCamera(outer, phr);
  if (!filter) {
    *phr = E_OUTOFMEMORY;
    return nullptr;
  }
  if (FAILED(*phr)) {
    delete filter;
    return nullptr;
  }
  return filter;
}

CTestCamera::CTestCamera(LPUNKNOWN outer, HRESULT* phr)
    : CDynamicSource(outer, CLSID_VexloTestCamera, phr) {
  // The pin adds itself to the filter, which deletes it.
  if (!new (std::nothrow) CTestCameraStream(phr, this)) *phr = E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CTestCamera::GetState(DWORD milliseconds, FILTER_STATE* state) {
  const HRESULT hr = CDynamicSource::GetState(milliseconds, state);
  return SUCCEEDED(hr) && *state == State_Paused ? VFW_S_CANT_CUE : hr;
}
