#include "ds_input_pin.h"

CBaseInputPin::CBaseInputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name)
    : CBasePin(filter, lock, phr, name, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() = default;

HRESULT STDMETHODCALLTYPE CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IMemInputPin) return GetInterface(static_cast<IMemInputPin*>(this), ppv);
  return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  *allocator = nullptr;
  CAutoLock lock(m_lock);
  if (!m_allocator) {
    const HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IMemAllocator, OutSlot(m_allocator.GetAddressOf()));
    if (FAILED(hr)) return hr;
  }
  return m_allocator.CopyTo(allocator);
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::NotifyAllocator(IMemAllocator* allocator,
                                                         BOOL readOnly) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(m_lock);
  m_allocator = allocator;
  m_readOnly = readOnly != FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) {
  return E_NOTIMPL;
}

HRESULT CBaseInputPin::CheckStreaming() {
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  if (IsStopped()) return VFW_E_WRONG_STATE;
  if (m_flushing) return S_FALSE;
  if (m_runTimeError) return VFW_E_RUNTIME_ERROR;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  const HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  AM_MEDIA_TYPE* attached = nullptr;
  if (sample->GetMediaType(&attached) == S_OK && attached) {
    // The upstream pin changed the type on the fly.
    CMediaType changed(*attached);
    DeleteMediaType(attached);
    if (CheckMediaType(&changed) != S_OK) {
      m_runTimeError = true;
      EndOfStream();
      m_filter->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
      return VFW_E_INVALIDMEDIATYPE;
    }
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::ReceiveMultiple(IMediaSample** samples, long count,
                                                         long* processed) {
  if (!samples || !processed) return E_POINTER;
  *processed = 0;
  HRESULT hr = S_OK;
  while (*processed < count) {
    hr = Receive(samples[*processed]);
    if (hr != S_OK) break;
    ++*processed;
  }
  return hr;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::BeginFlush() {
  m_flushing = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::EndFlush() {
  m_flushing = false;
  m_runTimeError = false;
  return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
  if (m_allocator) m_allocator->Decommit();
  m_allocator.Reset();
  return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
  m_runTimeError = false;
  m_flushing = false;
  if (m_allocator) m_allocator->Decommit();
  return S_OK;
}

CRenderedInputPin::CRenderedInputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
                                     LPCWSTR name)
    : CBaseInputPin(filter, lock, phr, name) {}

HRESULT STDMETHODCALLTYPE CRenderedInputPin::EndOfStream() {
  const HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  {
    CAutoLock lock(&m_completeLock);
    m_atEndOfStream = true;
  }
  if (m_filter->State() == State_Running) DoCompleteHandling();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CRenderedInputPin::EndFlush() {
  {
    CAutoLock lock(&m_completeLock);
    m_atEndOfStream = false;
    m_completeNotified = false;
  }
  return CBaseInputPin::EndFlush();
}

HRESULT CRenderedInputPin::Active() {
  CAutoLock lock(&m_completeLock);
  m_atEndOfStream = false;
  m_completeNotified = false;
  return CBaseInputPin::Active();
}

HRESULT CRenderedInputPin::Run(REFERENCE_TIME start) {
  bool atEnd;
  {
    CAutoLock lock(&m_completeLock);
    atEnd = m_atEndOfStream;
  }
  if (atEnd) DoCompleteHandling();
  return CBaseInputPin::Run(start);
}

void CRenderedInputPin::DoCompleteHandling() {
  {
    CAutoLock lock(&m_completeLock);
    if (m_completeNotified) return;
    m_completeNotified = true;
  }
  m_filter->NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(m_filter->AsBaseFilter()));
}
