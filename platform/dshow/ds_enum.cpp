#include "ds_enum.h"

#include <new>

#include "ds_filter.h"
#include "ds_pin.h"

CEnumPins::CEnumPins(CBaseFilter* filter, const CEnumPins* toCopy)
    : CUnknown(nullptr), m_filter(filter), m_version(filter->GetPinVersion()) {
  if (toCopy) {
    m_position = toCopy->m_position;
    m_version = toCopy->m_version;
  }
}

CEnumPins::~CEnumPins() = default;

HRESULT STDMETHODCALLTYPE CEnumPins::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IEnumPins) return GetInterface(static_cast<IEnumPins*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
  if (!pins) return E_POINTER;
  // Without a count pointer only one item may be asked for.
  if (!fetched && count != 1) return E_INVALIDARG;
  if (fetched) *fetched = 0;
  CAutoLock lock(m_filter->pStateLock());
  if (m_version != m_filter->GetPinVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
  ULONG done = 0;
  const int total = m_filter->GetPinCount();
  while (done < count && m_position < total) {
    CBasePin* pin = m_filter->GetPin(m_position++);
    if (!pin) continue;
    ComPtr<IPin>(pin).CopyTo(&pins[done]);
    ++done;
  }
  if (fetched) *fetched = done;
  return done == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Skip(ULONG count) {
  CAutoLock lock(m_filter->pStateLock());
  if (m_version != m_filter->GetPinVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
  const int left = m_filter->GetPinCount() - m_position;
  if (count > static_cast<ULONG>(left)) {
    m_position += left;
    return S_FALSE;
  }
  m_position += static_cast<int>(count);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Reset() {
  m_version = m_filter->GetPinVersion();
  m_position = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Clone(IEnumPins** clone) {
  if (!clone) return E_POINTER;
  *clone = nullptr;
  return HandOut(new (std::nothrow) CEnumPins(m_filter.Get(), this), IID_IEnumPins, OutSlot(clone));
}

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, const CEnumMediaTypes* toCopy)
    : CUnknown(nullptr), m_pin(pin), m_version(pin->GetMediaTypeVersion()) {
  if (toCopy) {
    m_position = toCopy->m_position;
    m_version = toCopy->m_version;
  }
}

CEnumMediaTypes::~CEnumMediaTypes() = default;

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::NonDelegatingQueryInterface(REFIID riid,
                                                                       void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IEnumMediaTypes) return GetInterface(static_cast<IEnumMediaTypes*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types,
                                                ULONG* fetched) {
  if (!types) return E_POINTER;
  if (!fetched && count != 1) return E_INVALIDARG;
  if (fetched) *fetched = 0;
  CAutoLock lock(m_pin->Filter()->pStateLock());
  if (m_version != m_pin->GetMediaTypeVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
  ULONG done = 0;
  while (done < count) {
    CMediaType type;
    if (m_pin->GetMediaType(m_position, &type) != S_OK) break;
    ++m_position;
    types[done] = CreateMediaType(&type);
    if (!types[done]) break;
    ++done;
  }
  if (fetched) *fetched = done;
  return done == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Skip(ULONG count) {
  CAutoLock lock(m_pin->Filter()->pStateLock());
  if (m_version != m_pin->GetMediaTypeVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
  // The pin only tells its types one position at a time.
  for (; count > 0; --count) {
    CMediaType type;
    if (m_pin->GetMediaType(m_position, &type) != S_OK) return S_FALSE;
    ++m_position;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Reset() {
  m_version = m_pin->GetMediaTypeVersion();
  m_position = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Clone(IEnumMediaTypes** clone) {
  if (!clone) return E_POINTER;
  *clone = nullptr;
  return HandOut(new (std::nothrow) CEnumMediaTypes(m_pin.Get(), this), IID_IEnumMediaTypes,
                 OutSlot(clone));
}
