#pragma once
// CDynamicOutputPin: an output pin whose data flow can be blocked (IPinFlowControl) and
// which can be reconnected while the graph is built.
//
// A thread that delivers wraps each delivery in StartUsingOutputPin / StopUsingOutputPin.
// Block marks the pin blocked at once when nobody uses it, or when the caller is the thread
// that uses it; otherwise the block is pending until that thread calls StopUsingOutputPin.
// A synchronous Block (no event) waits for that moment; an asynchronous one signals its event
// then. While the pin is blocked, StartUsingOutputPin waits for Block(0) or for the filter to
// stop (VFW_E_STATE_CHANGED).

#include "ds_output_pin.h"

class CDynamicOutputPin : public CBaseOutputPin, public IPinFlowControl {
 public:
  CDynamicOutputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name);

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPinFlowControl
  HRESULT STDMETHODCALLTYPE Block(DWORD flags, HANDLE event) override;

  HRESULT StartUsingOutputPin();
  void StopUsingOutputPin();
  bool IsBlocked();

  // Reconnects the pin through the graph, with the given type or, when null, a type agreed
  // anew: IGraphConfig::Reconnect, else IFilterGraph2::ReconnectEx. The graph disconnects
  // and connects the pins, which takes this filter's state lock: do not call it while
  // another thread may be stopping the filter.
  HRESULT DynamicReconnect(const AM_MEDIA_TYPE* type);

  HRESULT Active() override;
  HRESULT Inactive() override;

 private:
  enum class BlockState { NotBlocked, Pending, Blocked };
  void CompletePendingBlock();

  CCritSec m_blockLock;          // guards everything below
  BlockState m_blockState = BlockState::NotBlocked;
  HANDLE m_pendingEvent = nullptr;  // the caller's, signalled when a pending block completes
  DWORD m_blockingThread = 0;
  int m_users = 0;
  DWORD m_userThread = 0;
  CAMEvent m_unblocked{true};    // set while not blocked
  CAMEvent m_blockDone{true};    // set when no synchronous Block is waiting
  CAMEvent m_stopped{true};      // set while the filter is stopped
};
