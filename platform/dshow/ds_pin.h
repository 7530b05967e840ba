#pragma once
// CBasePin: IPin and IQualityControl for one pin of a CBaseFilter.
//
// Connecting: the output pin's Connect picks a media type (the one asked for, or the first
// acceptable one from the peer's enumerator and then its own), checks it with CheckConnect
// and CheckMediaType, takes it with SetMediaType, hands it to the peer's ReceiveConnection
// and finishes with CompleteConnect. Any failure undoes the attempt with BreakConnect.
// All of it runs under the filter's state lock and only while the filter is stopped.

#include <windows.h>
#include <dshow.h>

#include "ds_filter.h"
#include "ds_lock.h"
#include "ds_media_type.h"
#include "ds_unknown.h"

class CBasePin : public CUnknown, public IPin, public IQualityControl {
 public:
  // lock: the filter's state lock. name: the pin's name and id.
  CBasePin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name,
           PIN_DIRECTION direction);
  ~CBasePin() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  // The filter counts for its pins.
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  // IPin
  HRESULT STDMETHODCALLTYPE Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector,
                                              const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override;
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* count) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override = 0;
  HRESULT STDMETHODCALLTYPE EndFlush() override = 0;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop,
                                       double rate) override;

  // IQualityControl
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter* sender, Quality quality) override;
  HRESULT STDMETHODCALLTYPE SetSink(IQualityControl* sink) override;

  // Connection steps, for derived pins.
  virtual HRESULT CheckConnect(IPin* pin);
  virtual HRESULT BreakConnect() { return S_OK; }
  virtual HRESULT CompleteConnect(IPin*) { return S_OK; }
  // S_OK accepts the type; anything else refuses it.
  virtual HRESULT CheckMediaType(const CMediaType* type) = 0;
  virtual HRESULT SetMediaType(const CMediaType* type);
  // The pin's preferred types, from position 0: S_OK with a type, VFW_S_NO_MORE_ITEMS past
  // the last one, E_INVALIDARG for negative positions. None by default.
  virtual HRESULT GetMediaType(int position, CMediaType* type);
  // Changes whenever the offered types change; open enumerators then report out of sync.
  virtual LONG GetMediaTypeVersion() { return m_typeVersion; }
  void IncrementTypeVersion() { InterlockedIncrement(&m_typeVersion); }

  // State changes of the filter, for connected pins.
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() {
    m_runTimeError = false;
    return S_OK;
  }
  virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }

  bool IsConnected() const { return m_connected != nullptr; }
  IPin* GetConnected() const { return m_connected.Get(); }
  const CMediaType& CurrentMediaType() const { return m_mt; }
  bool IsStopped() const { return m_filter->IsStopped(); }
  const WCHAR* Name() const { return m_name; }
  CBaseFilter* Filter() const { return m_filter; }
  REFERENCE_TIME CurrentStartTime() const { return m_segmentStart; }
  REFERENCE_TIME CurrentStopTime() const { return m_segmentStop; }
  double CurrentRate() const { return m_segmentRate; }

 protected:
  // Try the types of the receiving pin first (false) or this pin's own first (true).
  bool m_tryMyTypesFirst = false;
  WCHAR* m_name = nullptr;
  CBaseFilter* const m_filter;
  CCritSec* const m_lock;
  const PIN_DIRECTION m_direction;
  ComPtr<IPin> m_connected;     // while connected
  CMediaType m_mt;              // the connection's type
  REFERENCE_TIME m_segmentStart = 0;
  REFERENCE_TIME m_segmentStop = MAXLONGLONG;
  double m_segmentRate = 1.0;
  bool m_runTimeError = false;
  IQualityControl* m_qualitySink = nullptr;  // weak

 private:
  HRESULT AgreeMediaType(IPin* receivePin, const CMediaType* partial);
  HRESULT TryMediaTypes(IPin* receivePin, const CMediaType* partial, IEnumMediaTypes* types);
  HRESULT AttemptConnection(IPin* receivePin, const CMediaType* type);
  void DisconnectInternal();

  volatile LONG m_typeVersion = 1;
};
