#include "ds_dynamic_output_pin.h"

CDynamicOutputPin::CDynamicOutputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
                                     LPCWSTR name)
    : CBaseOutputPin(filter, lock, phr, name) {
  m_unblocked.Set();
  m_blockDone.Set();
  m_stopped.Set();
  if (phr && !(m_unblocked.IsValid() && m_blockDone.IsValid() && m_stopped.IsValid()))
    *phr = E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CDynamicOutputPin::NonDelegatingQueryInterface(REFIID riid,
                                                                         void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IPinFlowControl) return GetInterface(static_cast<IPinFlowControl*>(this), ppv);
  return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CDynamicOutputPin::Block(DWORD flags, HANDLE event) {
  if (flags & ~static_cast<DWORD>(AM_PIN_FLOW_CONTROL_BLOCK)) return E_INVALIDARG;
  const DWORD caller = GetCurrentThreadId();
  if (flags == 0) {
    if (event) return E_INVALIDARG;
    CAutoLock lock(&m_blockLock);
    if (m_blockState == BlockState::NotBlocked) return S_FALSE;
    // A pending block that is lifted before it took hold still ends for its waiter.
    if (m_pendingEvent) SetEvent(m_pendingEvent);
    m_pendingEvent = nullptr;
    m_blockState = BlockState::NotBlocked;
    m_blockingThread = 0;
    m_blockDone.Set();
    m_unblocked.Set();
    return S_OK;
  }
  {
    CAutoLock lock(&m_blockLock);
    if (m_blockState != BlockState::NotBlocked)
      return m_blockingThread == caller ? VFW_E_PIN_ALREADY_BLOCKED_ON_THIS_THREAD
                                        : VFW_E_PIN_ALREADY_BLOCKED;
    m_unblocked.Reset();
    m_blockingThread = caller;
    // The thread that uses the pin does not deliver while it is in here.
    if (m_users == 0 || (m_users == 1 && m_userThread == caller)) {
      m_blockState = BlockState::Blocked;
      if (event) SetEvent(event);
      return S_OK;
    }
    m_blockState = BlockState::Pending;
    if (event) {
      m_pendingEvent = event;
      return S_OK;
    }
    m_blockDone.Reset();
  }
  m_blockDone.Wait();
  return S_OK;
}

void CDynamicOutputPin::CompletePendingBlock() {
  m_blockState = BlockState::Blocked;
  if (m_pendingEvent) SetEvent(m_pendingEvent);
  m_pendingEvent = nullptr;
  m_blockDone.Set();
}

HRESULT CDynamicOutputPin::StartUsingOutputPin() {
  for (;;) {
    {
      CAutoLock lock(&m_blockLock);
      if (m_blockState == BlockState::NotBlocked) {
        ++m_users;
        m_userThread = GetCurrentThreadId();
        return S_OK;
      }
    }
    HANDLE waits[2] = {m_unblocked.Handle(), m_stopped.Handle()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
      return VFW_E_STATE_CHANGED;
  }
}

void CDynamicOutputPin::StopUsingOutputPin() {
  CAutoLock lock(&m_blockLock);
  if (m_users > 0) --m_users;
  if (m_users == 0) {
    m_userThread = 0;
    if (m_blockState == BlockState::Pending) CompletePendingBlock();
  }
}

bool CDynamicOutputPin::IsBlocked() {
  CAutoLock lock(&m_blockLock);
  return m_blockState == BlockState::Blocked;
}

HRESULT CDynamicOutputPin::DynamicReconnect(const AM_MEDIA_TYPE* type) {
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  IFilterGraph* graph = m_filter->GetFilterGraph();
  if (!graph) return VFW_E_NOT_IN_GRAPH;
  ComPtr<IGraphConfig> config;
  if (SUCCEEDED(graph->QueryInterface(IID_IGraphConfig, OutSlot(config.GetAddressOf())))) {
    const HRESULT hr = config->Reconnect(this, nullptr, type, nullptr, nullptr,
                                         AM_GRAPH_CONFIG_RECONNECT_DIRECTCONNECT);
    if (hr != E_NOTIMPL) return hr;
  }
  ComPtr<IFilterGraph2> graph2;
  const HRESULT hr = graph->QueryInterface(IID_IFilterGraph2, OutSlot(graph2.GetAddressOf()));
  if (FAILED(hr)) return hr;
  return graph2->ReconnectEx(this, type);
}

HRESULT CDynamicOutputPin::Active() {
  m_stopped.Reset();
  return CBaseOutputPin::Active();
}

HRESULT CDynamicOutputPin::Inactive() {
  m_stopped.Set();
  return CBaseOutputPin::Inactive();
}
