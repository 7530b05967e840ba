#include "ds_output_pin.h"

#include <utility>

CBaseOutputPin::CBaseOutputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name)
    : CBasePin(filter, lock, phr, name, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() = default;

HRESULT CBaseOutputPin::CheckConnect(IPin* pin) {
  HRESULT hr = CBasePin::CheckConnect(pin);
  if (FAILED(hr)) return hr;
  ComPtr<IMemInputPin> input;
  if (FAILED(pin->QueryInterface(IID_IMemInputPin, OutSlot(input.GetAddressOf()))))
    return VFW_E_NO_TRANSPORT;
  m_inputPin = std::move(input);
  return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) {
  m_allocator.Reset();
  return DecideAllocator(m_inputPin.Get(), m_allocator.GetAddressOf());
}

HRESULT CBaseOutputPin::BreakConnect() {
  if (m_allocator) m_allocator->Decommit();
  m_allocator.Reset();
  m_inputPin.Reset();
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
  if (!peer || !allocator) return E_POINTER;
  *allocator = nullptr;
  ALLOCATOR_PROPERTIES requested{};
  peer->GetAllocatorRequirements(&requested);  // E_NOTIMPL: no requirements
  if (requested.cbAlign == 0) requested.cbAlign = 1;

  // The peer's allocator first, then ours.
  ComPtr<IMemAllocator> candidate;
  if (SUCCEEDED(peer->GetAllocator(candidate.GetAddressOf())) && candidate &&
      SUCCEEDED(OfferAllocator(this, peer, candidate.Get(), requested))) {
    *allocator = candidate.Detach();
    return S_OK;
  }
  HRESULT hr = InitAllocator(candidate.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  hr = OfferAllocator(this, peer, candidate.Get(), requested);
  if (FAILED(hr)) return hr;
  *allocator = candidate.Detach();
  return S_OK;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** allocator) {
  return CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                          OutSlot(allocator));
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
  IPin* peer = m_connected.Get();
  return peer ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
  IPin* peer = m_connected.Get();
  return peer ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
  IPin* peer = m_connected.Get();
  return peer ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop,
                                          double rate) {
  IPin* peer = m_connected.Get();
  return peer ? peer->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}
