#include "ds_dynamic_source.h"

#include <new>

CDynamicSource::CDynamicSource(LPUNKNOWN outer, REFCLSID clsid, HRESULT*)
    : CBaseFilter(outer, &m_cStateLock, clsid) {}

CDynamicSource::~CDynamicSource() {
  // The streaming threads call into the pins: end them while the pins are whole.
  CBaseFilter::Stop();
  while (m_iPins > 0) delete m_paStreams[m_iPins - 1];  // each removes itself
  delete[] m_paStreams;
}

int CDynamicSource::GetPinCount() {
  CAutoLock lock(&m_cStateLock);
  return m_iPins;
}

CBasePin* CDynamicSource::GetPin(int n) {
  CAutoLock lock(&m_cStateLock);
  return n >= 0 && n < m_iPins ? m_paStreams[n] : nullptr;
}

HRESULT CDynamicSource::AddPin(CDynamicSourceStream* pin) {
  CAutoLock lock(&m_cStateLock);
  auto* streams = new (std::nothrow) CDynamicSourceStream*[m_iPins + 1];
  if (!streams) return E_OUTOFMEMORY;
  for (int i = 0; i < m_iPins; ++i) streams[i] = m_paStreams[i];
  streams[m_iPins] = pin;
  delete[] m_paStreams;
  m_paStreams = streams;
  ++m_iPins;
  IncrementPinVersion();
  return S_OK;
}

HRESULT CDynamicSource::RemovePin(CDynamicSourceStream* pin) {
  CAutoLock lock(&m_cStateLock);
  for (int i = 0; i < m_iPins; ++i) {
    if (m_paStreams[i] != pin) continue;
    for (int j = i + 1; j < m_iPins; ++j) m_paStreams[j - 1] = m_paStreams[j];
    --m_iPins;
    IncrementPinVersion();
    return S_OK;
  }
  return S_FALSE;
}

int CDynamicSource::FindPinNumber(IPin* pin) {
  CAutoLock lock(&m_cStateLock);
  for (int i = 0; i < m_iPins; ++i) {
    if (static_cast<IPin*>(m_paStreams[i]) == pin) return i;
  }
  return -1;
}

CDynamicSourceStream::CDynamicSourceStream(HRESULT* phr, CDynamicSource* parent,
                                           LPCWSTR pinName)
    : CDynamicOutputPin(parent, parent->pStateLock(), phr, pinName), m_parent(parent) {
  const HRESULT hr = parent->AddPin(this);
  if (FAILED(hr) && phr) *phr = hr;
}

CDynamicSourceStream::~CDynamicSourceStream() { m_parent->RemovePin(this); }

HRESULT CDynamicSourceStream::Active() {
  CAutoLock lock(m_lock);
  HRESULT hr = CDynamicOutputPin::Active();
  if (FAILED(hr)) return hr;
  if (ThreadExists()) return VFW_E_WRONG_STATE;
  if (!Create()) return E_FAIL;
  hr = SendCommand(CMD_INIT);
  if (FAILED(hr)) {
    Close();  // the thread ends by itself after a failed start
    return hr;
  }
  return SendCommand(CMD_PAUSE);
}

HRESULT CDynamicSourceStream::Inactive() {
  CAutoLock lock(m_lock);
  const HRESULT hr = CDynamicOutputPin::Inactive();
  if (ThreadExists()) {
    SendCommand(CMD_STOP);
    SendCommand(CMD_EXIT);
    Close();
  }
  return hr;
}

HRESULT CDynamicSourceStream::CheckMediaType(const CMediaType* type) {
  for (int i = 0;; ++i) {
    CMediaType offered;
    if (GetMediaType(i, &offered) != S_OK) return E_FAIL;
    if (offered == *type) return S_OK;
  }
}

bool CDynamicSourceStream::CheckCommand(StreamCommand* command) {
  DWORD request = 0;
  if (!CheckRequest(&request)) return false;
  *command = static_cast<StreamCommand>(request);
  return true;
}

void CDynamicSourceStream::FatalError(HRESULT hr) {
  DeliverEndOfStream();
  m_parent->NotifyEvent(EC_ERRORABORT, hr, 0);
}

DWORD CDynamicSourceStream::ThreadProc() {
  if (GetCommand() != CMD_INIT) {
    Reply(static_cast<DWORD>(E_UNEXPECTED));
    return 1;
  }
  const HRESULT created = OnThreadCreate();
  if (FAILED(created)) {
    OnThreadDestroy();
    Reply(static_cast<DWORD>(created));
    return 1;
  }
  Reply(S_OK);
  for (;;) {
    switch (GetCommand()) {
      case CMD_EXIT:
        OnThreadDestroy();
        Reply(S_OK);
        return 0;
      case CMD_PAUSE:
      case CMD_RUN:
        Reply(S_OK);
        DoBufferProcessingLoop();
        break;
      case CMD_STOP:
        Reply(S_OK);
        break;
      default:
        Reply(static_cast<DWORD>(E_NOTIMPL));
        break;
    }
  }
}

bool CDynamicSourceStream::WaitForCommand(DWORD milliseconds) {
  return WaitForSingleObject(GetRequestHandle(), milliseconds) == WAIT_OBJECT_0;
}

HRESULT CDynamicSourceStream::DoBufferProcessingLoop() {
  OnThreadStartPlay();
  bool formatChanged = false;
  for (;;) {
    StreamCommand command;
    while (!CheckCommand(&command)) {
      HRESULT hr = StartUsingOutputPin();
      if (hr == VFW_E_STATE_CHANGED) return S_FALSE;  // blocked, then stopped: CMD_STOP follows
      if (FAILED(hr)) {
        FatalError(hr);
        return hr;
      }
      if (m_reconnect) {
        m_reconnect = false;
        hr = DynamicReconnect(nullptr);
        if (FAILED(hr)) {
          StopUsingOutputPin();
          FatalError(hr);
          return hr;
        }
        formatChanged = true;
      }
      PlanNextSample();
      ComPtr<IMediaSample> sample;
      hr = GetDeliveryBuffer(sample.GetAddressOf(), nullptr, nullptr, 0);
      if (FAILED(hr) || !sample) {
        // Decommitted because the filter stops: the command follows at once.
        StopUsingOutputPin();
        Sleep(1);
        continue;
      }
      if (formatChanged) {
        sample->SetDiscontinuity(TRUE);
        formatChanged = false;
      }
      hr = FillBuffer(sample.Get());
      if (hr == S_OK) {
        WaitUntilDue(sample.Get());
        hr = Deliver(sample.Get());
        sample.Reset();
        StopUsingOutputPin();
        if (hr != S_OK) return S_OK;  // the peer refused it: wait for the next command
        continue;
      }
      sample.Reset();
      if (hr == S_FALSE) {
        DeliverEndOfStream();
        StopUsingOutputPin();
        return S_OK;
      }
      StopUsingOutputPin();
      FatalError(hr);
      return hr;
    }
    if (command == CMD_STOP || command == CMD_EXIT) return S_FALSE;  // the thread answers
    Reply(command == CMD_PAUSE || command == CMD_RUN ? S_OK : static_cast<DWORD>(E_UNEXPECTED));
  }
}
