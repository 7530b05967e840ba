#include "ds_output_pin.h"

CBaseOutputPin::CBaseOutputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name)
    : CBasePin(filter, lock, phr, name, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() {
  if (m_allocator) m_allocator->Release();
  if (m_inputPin) m_inputPin->Release();
}

HRESULT CBaseOutputPin::CheckConnect(IPin* pin) {
  HRESULT hr = CBasePin::CheckConnect(pin);
  if (FAILED(hr)) return hr;
  IMemInputPin* input = nullptr;
  hr = pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input));
  if (FAILED(hr)) return VFW_E_NO_TRANSPORT;
  if (m_inputPin) m_inputPin->Release();
  m_inputPin = input;
  return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) {
  return DecideAllocator(m_inputPin, &m_allocator);
}

HRESULT CBaseOutputPin::BreakConnect() {
  if (m_allocator) {
    m_allocator->Decommit();
    m_allocator->Release();
    m_allocator = nullptr;
  }
  if (m_inputPin) {
    m_inputPin->Release();
    m_inputPin = nullptr;
  }
  return S_OK;
}

namespace {

// Sizes the buffers of one allocator and offers it to the peer.
HRESULT OfferAllocator(CBaseOutputPin* pin, IMemInputPin* peer, IMemAllocator* allocator,
                       ALLOCATOR_PROPERTIES properties) {
  const HRESULT hr = pin->DecideBufferSize(allocator, &properties);
  if (FAILED(hr)) return hr;
  return peer->NotifyAllocator(allocator, FALSE);
}

}  // namespace

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* peer, IMemAllocator** allocator) {
  if (!peer) return E_POINTER;
  if (*allocator) {
    (*allocator)->Release();
    *allocator = nullptr;
  }
  ALLOCATOR_PROPERTIES requested{};
  peer->GetAllocatorRequirements(&requested);  // E_NOTIMPL: no requirements
  if (requested.cbAlign == 0) requested.cbAlign = 1;

  // The peer's allocator first, then ours.
  IMemAllocator* candidate = nullptr;
  if (SUCCEEDED(peer->GetAllocator(&candidate)) && candidate) {
    if (SUCCEEDED(OfferAllocator(this, peer, candidate, requested))) {
      *allocator = candidate;
      return S_OK;
    }
    candidate->Release();
    candidate = nullptr;
  }
  HRESULT hr = InitAllocator(&candidate);
  if (FAILED(hr)) return hr;
  hr = OfferAllocator(this, peer, candidate, requested);
  if (FAILED(hr)) {
    candidate->Release();
    return hr;
  }
  *allocator = candidate;
  return S_OK;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** allocator) {
  return CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IMemAllocator, reinterpret_cast<void**>(allocator));
}

HRESULT CBaseOutputPin::Active() {
  if (!m_allocator) return VFW_E_NO_ALLOCATOR;
  return m_allocator->Commit();
}

HRESULT CBaseOutputPin::Inactive() {
  CBasePin::Inactive();
  // Decommitting releases a thread that waits in GetBuffer.
  if (!m_allocator) return VFW_E_NO_ALLOCATOR;
  return m_allocator->Decommit();
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start,
                                          REFERENCE_TIME* stop, DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  if (!m_allocator) return VFW_E_NO_ALLOCATOR;
  return m_allocator->GetBuffer(sample, start, stop, flags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
  if (!m_inputPin) return VFW_E_NOT_CONNECTED;
  return m_inputPin->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
  IPin* peer = m_connected;
  return peer ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
  IPin* peer = m_connected;
  return peer ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
  IPin* peer = m_connected;
  return peer ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop,
                                          double rate) {
  IPin* peer = m_connected;
  return peer ? peer->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}
