#pragma once
// The null renderer: one input pin that accepts any stream and drops every sample at once,
// so that the upstream filter alone sets the pace of the graph.
//
// CVoidrend is the COM object (aggregatable); it owns the filter, its one pin and, once
// asked for IMediaSeeking or IMediaPosition, a pass-through that forwards position requests
// upstream. The filter and the pin count their references on CVoidrend.

#include <windows.h>
#include <dshow.h>

#include "ds_base.h"
#include "filter_ids.h"

inline constexpr CLSID CLSID_Voidrend = vexlo::kNullRendererClsid;

class CVoidrend;

class CVoidrendFilter : public CBaseFilter {
 public:
  CVoidrendFilter(CVoidrend* owner, LPUNKNOWN outer, CCritSec* lock);

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;

  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  // Clears the owner's error flag, then runs.
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;

 private:
  CVoidrend* const m_owner;
};

class CVoidrendStreamInputPin : public CRenderedInputPin {
 public:
  CVoidrendStreamInputPin(CBaseFilter* filter, CCritSec* filterLock, CCritSec* receiveLock,
                          HRESULT* phr, LPCWSTR name);

  // Every type is accepted.
  HRESULT CheckMediaType(const CMediaType* type) override;

  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop,
                                       double rate) override;
  // Notes the sample's start time and checks that its buffer can be reached; the data are
  // not looked at.
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_FALSE; }

  // Start time of the last sample received, 0 after NewSegment.
  REFERENCE_TIME LastSampleStart() const { return m_lastSampleStart; }

 private:
  CCritSec* const m_receiveLock;
  REFERENCE_TIME m_lastSampleStart = 0;
};

class CVoidrend : public CUnknown {
 public:
  // The factory's creation function.
  static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CVoidrend() override;

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  CVoidrendFilter* Filter() const { return m_filter; }
  CVoidrendStreamInputPin* Pin() const { return m_pin; }
  bool ErrorFlag() const { return m_error; }

 private:
  friend class CVoidrendFilter;
  CVoidrend(LPUNKNOWN outer, HRESULT* phr);

  CVoidrendFilter* m_filter = nullptr;
  CVoidrendStreamInputPin* m_pin = nullptr;
  CCritSec m_filterLock;   // the filter's state lock
  CCritSec m_receiveLock;  // Receive and EndOfStream; never held with the filter lock
  CPosPassThru* m_position = nullptr;
  bool m_error = false;    // cleared at every Run
};
