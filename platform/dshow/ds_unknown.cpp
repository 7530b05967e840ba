#include "ds_unknown.h"

LONG CBaseObject::s_active = 0;

CUnknown::CUnknown(LPUNKNOWN outer) : m_owner(outer ? outer : NonDelegatingUnknown()) {}

HRESULT STDMETHODCALLTYPE CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // IUnknown is always the non-delegating one: that is how the outer object of an
  // aggregate reaches this object's own reference count and interfaces.
  if (riid == IID_IUnknown) return GetInterface(NonDelegatingUnknown(), ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingAddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&m_cRef));
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingRelease() {
  const LONG count = InterlockedDecrement(&m_cRef);
  if (count == 0) {
    // A destructor may hand this object out and take it back (releasing aggregated inner
    // objects does that): a count of one keeps such a release from deleting it twice.
    m_cRef = 1;
    delete this;
    return 0;
  }
  return static_cast<ULONG>(count);
}

HRESULT HandOut(CUnknown* object, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!object) return E_OUTOFMEMORY;
  // Holding the object across the query lets a failed query delete it.
  const ComPtr<IUnknown> held(object->NonDelegatingUnknown());
  return held->QueryInterface(riid, ppv);
}
