#pragma once
// CBaseFilter: IBaseFilter (with IMediaFilter and IPersist) and IAMovieSetup for a filter
// whose pins derive from CBasePin.
//
// The filter's state lock (given to the constructor, shared with its pins) guards the state
// and connections. The clock and the start time have a lock of their own, because the
// streaming thread reads them (GetSyncSource, StreamTime) while Stop holds the state lock and
// waits for that thread. Pins are not reference-counted on their own: they hand their
// AddRef and Release to the filter, so a pin lives exactly as long as its filter.

#include <windows.h>
#include <dshow.h>

#include "ds_lock.h"
#include "ds_registration.h"
#include "ds_unknown.h"

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup {
 public:
  // outer: controlling unknown when aggregated; lock: the state lock, owned by the caller
  // and alive as long as the filter.
  CBaseFilter(LPUNKNOWN outer, CCritSec* lock, REFCLSID clsid);
  ~CBaseFilter() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPersist
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;

  // IMediaFilter. State changes reach every connected pin: Pause from Stopped activates
  // them (Active), Run passes the start time (Run), Stop deactivates them (Inactive).
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD milliseconds, FILTER_STATE* state) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;

  // IBaseFilter
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;

  // IAMovieSetup: registers GetSetupData() with the filter mapper (S_FALSE without it).
  HRESULT STDMETHODCALLTYPE Register() override;
  HRESULT STDMETHODCALLTYPE Unregister() override;

  // The pins, numbered from 0. GetPin returns null for numbers out of range.
  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int n) = 0;
  // Changes whenever pins come or go; open pin enumerators then report out of sync.
  virtual LONG GetPinVersion() { return m_pinVersion; }
  void IncrementPinVersion() { InterlockedIncrement(&m_pinVersion); }
  virtual const AMOVIESETUP_FILTER* GetSetupData() { return nullptr; }

  // Stream time: the clock's time minus the start time given to Run. Without a clock the
  // time is 0 and the result VFW_E_NO_CLOCK.
  virtual HRESULT StreamTime(REFERENCE_TIME& time);
  // Sends an event to the graph (IMediaEventSink); E_NOTIMPL outside a graph.
  HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);

  bool IsStopped() const { return m_state == State_Stopped; }
  bool IsActive() const { return m_state != State_Stopped; }
  FILTER_STATE State() const { return m_state; }
  CCritSec* pStateLock() const { return m_lock; }
  // Weak: the graph holds the filter, not the other way round.
  IFilterGraph* GetFilterGraph() const { return m_graph; }
  const WCHAR* Name() const { return m_name; }
  IBaseFilter* AsBaseFilter() { return static_cast<IBaseFilter*>(this); }

 protected:
  volatile FILTER_STATE m_state = State_Stopped;  // read by streaming threads without lock
  CCritSec m_clockLock;                // guards m_clock and m_start
  ComPtr<IReferenceClock> m_clock;
  REFERENCE_TIME m_start = 0;          // start time of the last Run
  CCritSec* const m_lock;
  const CLSID m_clsid;

 private:
  IFilterGraph* m_graph = nullptr;     // weak
  IMediaEventSink* m_sink = nullptr;   // weak, the graph's
  WCHAR* m_name = nullptr;             // name in the graph
  volatile LONG m_pinVersion = 1;
};
