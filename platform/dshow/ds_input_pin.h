#pragma once
// CBaseInputPin: an input pin that receives samples through IMemInputPin.
// CRenderedInputPin: the input pin of a renderer, which reports the end of the stream to
// the graph (EC_COMPLETE) once the filter runs.
//
// Receive, ReceiveMultiple and EndOfStream run on the upstream filter's streaming thread and
// must not take the filter's state lock.

#include "ds_pin.h"

class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name);
  ~CBaseInputPin() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IMemInputPin
  // A standard memory allocator, created on first request, unless the upstream pin has
  // told us of another one.
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
  // Checks that the pin may receive (CheckStreaming) and that a type attached to the sample
  // is acceptable; derived pins call it first and then look at the sample.
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, long count,
                                            long* processed) override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_OK; }

  // IPin
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;

  HRESULT BreakConnect() override;
  HRESULT Inactive() override;

  // S_OK when a sample may be received now: connected, not stopped (VFW_E_WRONG_STATE), not
  // flushing (S_FALSE), no earlier run-time error (VFW_E_RUNTIME_ERROR).
  virtual HRESULT CheckStreaming();

  bool IsFlushing() const { return m_flushing; }
  bool IsReadOnly() const { return m_readOnly; }

 protected:
  ComPtr<IMemAllocator> m_allocator;
  bool m_readOnly = false;
  volatile bool m_flushing = false;
};

class CRenderedInputPin : public CBaseInputPin {
 public:
  CRenderedInputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name);

  // Marks the end of the stream and, when the filter runs, sends EC_COMPLETE once.
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT Active() override;
  // An end of stream that came while paused is reported now.
  HRESULT Run(REFERENCE_TIME start) override;

  bool AtEndOfStream() const { return m_atEndOfStream; }

 private:
  void DoCompleteHandling();

  CCritSec m_completeLock;  // innermost: guards the two flags
  bool m_atEndOfStream = false;
  bool m_completeNotified = false;
};
