#include "viewgrab_filter.h"

#include <new>

#include "camera_publisher.h"

CViewgrabInputPin::CViewgrabInputPin(CBaseFilter* filter, CCritSec* stateLock,
                                     CCritSec* receiveLock, HRESULT* phr)
    : CRenderedInputPin(filter, stateLock, phr, L"Input"), m_receiveLock(receiveLock) {}

HRESULT CViewgrabInputPin::CheckMediaType(const CMediaType* type) {
  return type && viewgrab::DescribeInput(*type) ? S_OK : S_FALSE;
}

HRESULT CViewgrabInputPin::SetMediaType(const CMediaType* type) {
  const HRESULT hr = CRenderedInputPin::SetMediaType(type);
  if (FAILED(hr)) return hr;
  CAutoLock lock(m_receiveLock);
  m_format = viewgrab::DescribeInput(*type);
  return S_OK;
}

HRESULT CViewgrabInputPin::BreakConnect() {
  {
    CAutoLock lock(m_receiveLock);
    m_format.reset();
  }
  return CRenderedInputPin::BreakConnect();
}

HRESULT STDMETHODCALLTYPE CViewgrabInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  CAutoLock lock(m_receiveLock);
  HRESULT hr = CRenderedInputPin::Receive(sample);  // refuses an unacceptable attached type
  if (hr != S_OK) return hr;
  AM_MEDIA_TYPE* attached = nullptr;
  if (sample->GetMediaType(&attached) == S_OK && attached) {
    m_format = viewgrab::DescribeInput(*attached);
    DeleteMediaType(attached);
  }
  if (!m_format) return S_OK;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
  const long length = sample->GetActualDataLength();
  if (length <= 0) return S_OK;
  viewgrab::CameraPublisher::Instance().Publish(*m_format, data, static_cast<size_t>(length));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CViewgrabInputPin::EndOfStream() {
  CAutoLock lock(m_receiveLock);
  return CRenderedInputPin::EndOfStream();
}

CUnknown* CViewgrab::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* filter = new (std::nothrow) CViewgrab(outer, phr);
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

// The base keeps only the address of the state lock; it is constructed before use.
CViewgrab::CViewgrab(LPUNKNOWN outer, HRESULT* phr)
    : CBaseFilter(outer, &m_stateLock, CLSID_Viewgrab),
      m_pin(this, &m_stateLock, &m_receiveLock, phr) {}
