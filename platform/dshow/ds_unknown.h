#pragma once
// COM object base: reference counting, aggregation and the module's live-object count.
//
// Every object has a non-delegating unknown (INonDelegatingUnknown) that owns its reference
// count, and an owner: the outer object's IUnknown when it is aggregated, otherwise its own
// non-delegating unknown. The IUnknown methods of its interfaces (DECLARE_IUNKNOWN) go to
// the owner, so an aggregated object is one COM identity with its outer object.

#include <windows.h>
#include <unknwn.h>
#include <wrl/client.h>

// Every COM pointer the framework and its filters keep or pass on is owned by a ComPtr.
using Microsoft::WRL::ComPtr;

struct INonDelegatingUnknown {
  virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};

// Counts the live objects of this module, for DllCanUnloadNow.
class CBaseObject {
 public:
  CBaseObject() { InterlockedIncrement(&s_active); }
  virtual ~CBaseObject() { InterlockedDecrement(&s_active); }
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;

  static LONG ObjectsActive() { return s_active; }

 private:
  static LONG s_active;
};

class CUnknown : public INonDelegatingUnknown, public CBaseObject {
 public:
  // outer: the controlling unknown when aggregated, else null.
  explicit CUnknown(LPUNKNOWN outer);
  ~CUnknown() override = default;

  // The unknown that the interfaces' IUnknown methods delegate to.
  LPUNKNOWN GetOwner() const { return m_owner; }

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  // Deletes the object when the count reaches zero.
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  // This object's own (non-delegating) IUnknown.
  LPUNKNOWN NonDelegatingUnknown() {
    return reinterpret_cast<LPUNKNOWN>(static_cast<INonDelegatingUnknown*>(this));
  }

 protected:
  volatile LONG m_cRef = 0;

 private:
  LPUNKNOWN const m_owner;
};

// Hands out an interface pointer with a reference added.
inline HRESULT GetInterface(LPUNKNOWN unknown, void** ppv) {
  *ppv = unknown;
  unknown->AddRef();
  return S_OK;
}

// Owns a reference that was handed over (an out-parameter filled by someone else, say).
// MinGW's ComPtr::Attach adds a reference of its own, so it cannot take one over.
template <class Interface>
ComPtr<Interface> Adopt(Interface* handedOver) {
  ComPtr<Interface> owner;
  *owner.GetAddressOf() = handedOver;
  return owner;
}

// The void** out-parameter of QueryInterface or CoCreateInstance for an interface slot
// (ComPtr::GetAddressOf, or a caller's out-parameter), named with an explicit IID.
template <class Interface>
void** OutSlot(Interface** slot) {
  return reinterpret_cast<void**>(slot);
}

// Hands out a newly made object (reference count 0) through one of its interfaces. A null
// object gives E_OUTOFMEMORY; an object without the interface is deleted again.
HRESULT HandOut(CUnknown* object, REFIID riid, void** ppv);

// The IUnknown methods of a CUnknown's interfaces.
#define DECLARE_IUNKNOWN                                                 \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override { \
    return GetOwner()->QueryInterface(riid, ppv);                       \
  }                                                                      \
  ULONG STDMETHODCALLTYPE AddRef() override { return GetOwner()->AddRef(); } \
  ULONG STDMETHODCALLTYPE Release() override { return GetOwner()->Release(); }
