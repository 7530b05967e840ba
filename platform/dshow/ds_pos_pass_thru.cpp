#include "ds_pos_pass_thru.h"

CPosPassThru::CPosPassThru(LPUNKNOWN outer, HRESULT* phr, IPin* inputPin)
    : CUnknown(outer), m_pin(inputPin) {
  if (!inputPin && phr) *phr = E_POINTER;
}

HRESULT STDMETHODCALLTYPE CPosPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  if (riid == IID_IMediaPosition || riid == IID_IDispatch)
    return GetInterface(static_cast<IMediaPosition*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

template <class Interface>
HRESULT CPosPassThru::Peer(REFIID riid, ComPtr<Interface>& peer) {
  peer.Reset();
  ComPtr<IPin> connected;
  if (FAILED(m_pin->ConnectedTo(connected.GetAddressOf())) || !connected) return E_NOTIMPL;
  const HRESULT hr = connected->QueryInterface(riid, OutSlot(peer.GetAddressOf()));
  return SUCCEEDED(hr) ? S_OK : E_NOTIMPL;
}

// Each method forwards its arguments unchanged to the peer's method of the same name.
#define PASS_SEEKING(call)                          \
  ComPtr<IMediaSeeking> peer;                       \
  const HRESULT hr = Peer(IID_IMediaSeeking, peer); \
  return FAILED(hr) ? hr : peer->call

#define PASS_POSITION(call)                          \
  ComPtr<IMediaPosition> peer;                       \
  const HRESULT hr = Peer(IID_IMediaPosition, peer); \
  return FAILED(hr) ? hr : peer->call

HRESULT STDMETHODCALLTYPE CPosPassThru::GetCapabilities(DWORD* c) { PASS_SEEKING(GetCapabilities(c)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::CheckCapabilities(DWORD* c) { PASS_SEEKING(CheckCapabilities(c)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::IsFormatSupported(const GUID* f) { PASS_SEEKING(IsFormatSupported(f)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::QueryPreferredFormat(GUID* f) { PASS_SEEKING(QueryPreferredFormat(f)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::GetTimeFormat(GUID* f) { PASS_SEEKING(GetTimeFormat(f)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::IsUsingTimeFormat(const GUID* f) { PASS_SEEKING(IsUsingTimeFormat(f)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::SetTimeFormat(const GUID* f) { PASS_SEEKING(SetTimeFormat(f)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::GetDuration(LONGLONG* d) { PASS_SEEKING(GetDuration(d)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::GetStopPosition(LONGLONG* s) { PASS_SEEKING(GetStopPosition(s)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::GetCurrentPosition(LONGLONG* c) { PASS_SEEKING(GetCurrentPosition(c)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::ConvertTimeFormat(LONGLONG* target, const GUID* tf, LONGLONG source, const GUID* sf) {
  PASS_SEEKING(ConvertTimeFormat(target, tf, source, sf));
}
HRESULT STDMETHODCALLTYPE CPosPassThru::SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf) {
  PASS_SEEKING(SetPositions(c, cf, s, sf));
}
HRESULT STDMETHODCALLTYPE CPosPassThru::GetPositions(LONGLONG* c, LONGLONG* s) { PASS_SEEKING(GetPositions(c, s)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::GetAvailable(LONGLONG* e, LONGLONG* l) { PASS_SEEKING(GetAvailable(e, l)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::SetRate(double r) { PASS_SEEKING(SetRate(r)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::GetRate(double* r) { PASS_SEEKING(GetRate(r)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::GetPreroll(LONGLONG* p) { PASS_SEEKING(GetPreroll(p)); }

HRESULT STDMETHODCALLTYPE CPosPassThru::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CPosPassThru::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CPosPassThru::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CPosPassThru::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*,
                                               VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CPosPassThru::get_Duration(REFTIME* t) { PASS_POSITION(get_Duration(t)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::put_CurrentPosition(REFTIME t) { PASS_POSITION(put_CurrentPosition(t)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::get_CurrentPosition(REFTIME* t) { PASS_POSITION(get_CurrentPosition(t)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::get_StopTime(REFTIME* t) { PASS_POSITION(get_StopTime(t)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::put_StopTime(REFTIME t) { PASS_POSITION(put_StopTime(t)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::get_PrerollTime(REFTIME* t) { PASS_POSITION(get_PrerollTime(t)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::put_PrerollTime(REFTIME t) { PASS_POSITION(put_PrerollTime(t)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::put_Rate(double r) { PASS_POSITION(put_Rate(r)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::get_Rate(double* r) { PASS_POSITION(get_Rate(r)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::CanSeekForward(LONG* c) { PASS_POSITION(CanSeekForward(c)); }
HRESULT STDMETHODCALLTYPE CPosPassThru::CanSeekBackward(LONG* c) { PASS_POSITION(CanSeekBackward(c)); }
