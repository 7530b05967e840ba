#pragma once
// CBaseOutputPin: an output pin that delivers IMediaSample buffers to a peer's IMemInputPin.
//
// Allocator negotiation (CompleteConnect): the peer states its requirements, the peer's own
// allocator is tried first and this pin's (a standard memory allocator) second; for each,
// DecideBufferSize sets the buffer count and size and the peer is told with
// NotifyAllocator. The allocator is committed while the filter is active.

#include "ds_pin.h"

class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name);
  ~CBaseOutputPin() override;

  HRESULT CheckConnect(IPin* pin) override;
  HRESULT CompleteConnect(IPin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  // IPin calls that only input pins take.
  HRESULT STDMETHODCALLTYPE EndOfStream() override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE BeginFlush() override { return E_UNEXPECTED; }
  HRESULT STDMETHODCALLTYPE EndFlush() override { return E_UNEXPECTED; }

  // Sets the allocator's properties: at least the buffer count and size (requested holds
  // the peer's requirements, cbAlign at least 1) with IMemAllocator::SetProperties.
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* requested) = 0;
  virtual HRESULT DecideAllocator(IMemInputPin* peer, IMemAllocator** allocator);
  // A new standard memory allocator.
  virtual HRESULT InitAllocator(IMemAllocator** allocator);

  // An empty sample from the allocator; blocks while all are in use. Fails once the
  // allocator is decommitted (the filter stopping).
  virtual HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start,
                                    REFERENCE_TIME* stop, DWORD flags);
  // Hands a sample to the peer (IMemInputPin::Receive); the caller keeps its reference.
  virtual HRESULT Deliver(IMediaSample* sample);
  virtual HRESULT DeliverEndOfStream();
  virtual HRESULT DeliverBeginFlush();
  virtual HRESULT DeliverEndFlush();
  virtual HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  IMemAllocator* Allocator() const { return m_allocator.Get(); }

 protected:
  ComPtr<IMemAllocator> m_allocator;  // while connected
  ComPtr<IMemInputPin> m_inputPin;    // the peer's, while connected
};
