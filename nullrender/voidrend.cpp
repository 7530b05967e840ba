#include "voidrend.h"

#include <new>

CVoidrendFilter::CVoidrendFilter(CVoidrend* owner, LPUNKNOWN outer, CCritSec* lock)
    : CBaseFilter(outer, lock, CLSID_Voidrend), m_owner(owner) {}

CBasePin* CVoidrendFilter::GetPin(int n) { return n == 0 ? m_owner->m_pin : nullptr; }

HRESULT STDMETHODCALLTYPE CVoidrendFilter::Stop() {
  CAutoLock lock(m_lock);
  return CBaseFilter::Stop();
}

HRESULT STDMETHODCALLTYPE CVoidrendFilter::Pause() {
  CAutoLock lock(m_lock);
  return CBaseFilter::Pause();
}

HRESULT STDMETHODCALLTYPE CVoidrendFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(m_lock);
  m_owner->m_error = false;
  return CBaseFilter::Run(start);
}

CVoidrendStreamInputPin::CVoidrendStreamInputPin(CBaseFilter* filter, CCritSec* filterLock,
                                                 CCritSec* receiveLock, HRESULT* phr,
                                                 LPCWSTR name)
    : CRenderedInputPin(filter, filterLock, phr, name), m_receiveLock(receiveLock) {}

HRESULT CVoidrendStreamInputPin::CheckMediaType(const CMediaType*) { return S_OK; }

HRESULT STDMETHODCALLTYPE CVoidrendStreamInputPin::EndOfStream() {
  CAutoLock lock(m_receiveLock);
  return CRenderedInputPin::EndOfStream();
}

HRESULT STDMETHODCALLTYPE CVoidrendStreamInputPin::NewSegment(REFERENCE_TIME start,
                                                              REFERENCE_TIME stop,
                                                              double rate) {
  m_lastSampleStart = 0;
  return CRenderedInputPin::NewSegment(start, stop, rate);
}

HRESULT STDMETHODCALLTYPE CVoidrendStreamInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  CAutoLock lock(m_receiveLock);
  HRESULT hr = CRenderedInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME end = 0;
  if (SUCCEEDED(sample->GetTime(&start, &end))) m_lastSampleStart = start;
  BYTE* data = nullptr;
  hr = sample->GetPointer(&data);
  return FAILED(hr) ? hr : S_OK;
}

CUnknown* CVoidrend::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* object = new (std::nothrow) CVoidrend(outer, phr);
  if (!object) *phr = E_OUTOFMEMORY;
  return object;
}

CVoidrend::CVoidrend(LPUNKNOWN outer, HRESULT* phr) : CUnknown(outer) {
  m_filter = new (std::nothrow) CVoidrendFilter(this, GetOwner(), &m_filterLock);
  if (!m_filter) {
    *phr = E_OUTOFMEMORY;
    return;
  }
  m_pin = new (std::nothrow)
      CVoidrendStreamInputPin(m_filter, &m_filterLock, &m_receiveLock, phr, L"Input");
  if (!m_pin) *phr = E_OUTOFMEMORY;
}

CVoidrend::~CVoidrend() {
  delete m_pin;
  delete m_filter;
  delete m_position;
}

HRESULT STDMETHODCALLTYPE CVoidrend::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  CAutoLock lock(&m_filterLock);
  if (riid == IID_IBaseFilter || riid == IID_IMediaFilter || riid == IID_IPersist)
    return m_filter->NonDelegatingQueryInterface(riid, ppv);
  if (riid == IID_IMediaPosition || riid == IID_IMediaSeeking) {
    if (!m_position) {
      HRESULT hr = S_OK;
      m_position = new (std::nothrow) CPosPassThru(GetOwner(), &hr, m_pin);
      if (!m_position) return E_OUTOFMEMORY;
      if (FAILED(hr)) {
        delete m_position;
        m_position = nullptr;
        return hr;
      }
    }
    return m_position->NonDelegatingQueryInterface(riid, ppv);
  }
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}
