#include "ds_factory.h"
#include "module_of.h"

#include <new>

namespace {

LONG g_serverLocks = 0;
HINSTANCE g_instance = nullptr;

}  // namespace

HRESULT STDMETHODCALLTYPE CClassFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CClassFactory::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&m_cRef));
}

ULONG STDMETHODCALLTYPE CClassFactory::Release() {
  const LONG count = InterlockedDecrement(&m_cRef);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE CClassFactory::CreateInstance(LPUNKNOWN outer, REFIID riid,
                                                        void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // COM's aggregation rule: the outer object may only ask for the inner's own IUnknown.
  if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  try {
    HRESULT hr = S_OK;
    CUnknown* object = m_template->m_lpfnNew(outer, &hr);
    if (!object) return FAILED(hr) ? hr : E_OUTOFMEMORY;
    if (FAILED(hr)) {
      delete object;
      return hr;
    }
    return HandOut(object, riid, ppv);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT STDMETHODCALLTYPE CClassFactory::LockServer(BOOL lock) {
  if (lock)
    InterlockedIncrement(&g_serverLocks);
  else
    InterlockedDecrement(&g_serverLocks);
  return S_OK;
}

HRESULT DsGetClassObject(std::span<const CFactoryTemplate> templates, REFCLSID clsid,
                         REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
  for (const CFactoryTemplate& entry : templates) {
    if (!entry.IsClassID(clsid)) continue;
    ComPtr<IClassFactory> factory(new (std::nothrow) CClassFactory(&entry));
    if (!factory) return E_OUTOFMEMORY;
    *ppv = factory.Detach();
    return S_OK;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DsCanUnloadNow() {
  return CBaseObject::ObjectsActive() == 0 && g_serverLocks == 0 ? S_OK : S_FALSE;
}

LONG DsServerLocks() { return g_serverLocks; }

BOOL DsDllEntry(std::span<const CFactoryTemplate> templates, HINSTANCE instance,
                DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
  if (reason != DLL_PROCESS_ATTACH && reason != DLL_PROCESS_DETACH) return TRUE;
  for (const CFactoryTemplate& entry : templates) {
    if (entry.m_lpfnInit) entry.m_lpfnInit(reason == DLL_PROCESS_ATTACH, entry.m_ClsID);
  }
  return TRUE;
}

HINSTANCE DsModuleInstance() {
  if (g_instance) return g_instance;
  // Not a DLL that went through DsDllEntry (a test program, say): the module holding this
  // function is the one meant.
  return vexlo::win::ModuleOf(&DsModuleInstance);
}
