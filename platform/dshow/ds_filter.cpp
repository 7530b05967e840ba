#include "ds_filter.h"

#include <cwchar>
#include <new>

#include "ds_enum.h"
#include "ds_pin.h"

CBaseFilter::CBaseFilter(LPUNKNOWN outer, CCritSec* lock, REFCLSID clsid)
    : CUnknown(outer), m_lock(lock), m_clsid(clsid) {}

CBaseFilter::~CBaseFilter() { delete[] m_name; }

HRESULT STDMETHODCALLTYPE CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IBaseFilter || riid == IID_IMediaFilter || riid == IID_IPersist)
    return GetInterface(static_cast<IBaseFilter*>(this), ppv);
  if (riid == IID_IAMovieSetup) return GetInterface(static_cast<IAMovieSetup*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = m_clsid;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Stop() {
  CAutoLock lock(m_lock);
  HRESULT result = S_OK;
  if (m_state != State_Stopped) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin || !pin->IsConnected()) continue;
      // Every pin is stopped even when one fails; the first error is returned.
      const HRESULT hr = pin->Inactive();
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
  }
  m_state = State_Stopped;
  return result;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Pause() {
  CAutoLock lock(m_lock);
  if (m_state == State_Stopped) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin || !pin->IsConnected()) continue;
      const HRESULT hr = pin->Active();
      if (FAILED(hr)) return hr;
    }
  }
  m_state = State_Paused;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(m_lock);
  {
    CAutoLock clockLock(&m_clockLock);
    m_start = start;
  }
  if (m_state == State_Stopped) {
    const HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  // The state changes before the pins hear of it: a renderer pin that sees the end of the
  // stream on another thread meanwhile either finds the filter running or is told by Run.
  const FILTER_STATE previous = m_state;
  m_state = State_Running;
  if (previous != State_Running) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin || !pin->IsConnected()) continue;
      const HRESULT hr = pin->Run(start);
      if (FAILED(hr)) {
        m_state = previous;
        return hr;
      }
    }
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = m_state;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  CAutoLock lock(m_lock);
  CAutoLock clockLock(&m_clockLock);
  m_clock = clock;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock clockLock(&m_clockLock);
  *clock = nullptr;
  m_clock.CopyTo(clock);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  *pins = nullptr;
  return HandOut(new (std::nothrow) CEnumPins(this, nullptr), IID_IEnumPins, OutSlot(pins));
}

HRESULT STDMETHODCALLTYPE CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  CAutoLock lock(m_lock);
  for (int i = 0, n = GetPinCount(); i < n; ++i) {
    CBasePin* candidate = GetPin(i);
    if (candidate && candidate->Name() && std::wcscmp(candidate->Name(), id) == 0) {
      return ComPtr<IPin>(candidate).CopyTo(pin);
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  CAutoLock lock(m_lock);
  const WCHAR* name = m_name ? m_name : L"";
  std::wcsncpy(info->achName, name, MAX_FILTER_NAME - 1);
  info->achName[MAX_FILTER_NAME - 1] = L'\0';
  info->pGraph = m_graph;
  if (m_graph) m_graph->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CAutoLock lock(m_lock);
  WCHAR* copy = nullptr;
  if (graph && name) {
    copy = new (std::nothrow) WCHAR[std::wcslen(name) + 1];
    if (!copy) return E_OUTOFMEMORY;
    std::wcscpy(copy, name);
  }
  delete[] m_name;
  m_name = copy;
  m_graph = graph;
  m_sink = nullptr;
  if (graph) {
    // The sink belongs to the graph, which outlives our membership: keep it weak, or the
    // graph and the filter would keep each other alive.
    ComPtr<IMediaEventSink> sink;
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, OutSlot(sink.GetAddressOf()))))
      m_sink = sink.Get();
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryVendorInfo(LPWSTR* info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Register() {
  const AMOVIESETUP_FILTER* setup = GetSetupData();
  if (!setup) return S_FALSE;
  return DsRegisterFilter(*setup, true);
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Unregister() {
  const AMOVIESETUP_FILTER* setup = GetSetupData();
  if (!setup) return S_FALSE;
  return DsRegisterFilter(*setup, false);
}

HRESULT CBaseFilter::StreamTime(REFERENCE_TIME& time) {
  CAutoLock clockLock(&m_clockLock);
  time = 0;
  if (!m_clock) return VFW_E_NO_CLOCK;
  REFERENCE_TIME now = 0;
  const HRESULT hr = m_clock->GetTime(&now);
  if (FAILED(hr)) return hr;
  time = now - m_start;
  return S_OK;
}

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) {
  IMediaEventSink* sink = m_sink;
  if (!sink) return E_NOTIMPL;
  return sink->Notify(code, param1, param2);
}
