#pragma once
// The class factory of a filter module and the work behind DllGetClassObject,
// DllCanUnloadNow and DllMain. A module lists its classes in a table of CFactoryTemplate
// and forwards its exports to the Ds* functions with that table.

#include <windows.h>

#include <span>

#include "ds_registration.h"
#include "ds_unknown.h"

// Creates an object; outer is the controlling unknown (null when not aggregated). On
// failure returns null or sets *phr to an error.
using LPFNNewCOMObject = CUnknown* (*)(LPUNKNOWN outer, HRESULT* phr);
// Called with TRUE when the module is loaded into a process and FALSE when it is unloaded.
using LPFNInitRoutine = void (*)(BOOL loading, const CLSID* clsid);

struct CFactoryTemplate {
  const WCHAR* m_Name;  // COM name: default value of the CLSID key
  const CLSID* m_ClsID;
  LPFNNewCOMObject m_lpfnNew;
  LPFNInitRoutine m_lpfnInit;
  const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;  // null: not registered with the mapper

  bool IsClassID(REFCLSID clsid) const { return *m_ClsID == clsid; }
};

// IClassFactory for one template. LockServer keeps the module loaded (DsServerLocks).
class CClassFactory : public IClassFactory, public CBaseObject {
 public:
  explicit CClassFactory(const CFactoryTemplate* factoryTemplate)
      : m_template(factoryTemplate) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(LPUNKNOWN outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  const CFactoryTemplate* m_template;
  volatile LONG m_cRef = 0;
};

// DllGetClassObject: a class factory for a CLSID of the table, for IID_IUnknown or
// IID_IClassFactory; E_NOINTERFACE for other interfaces, CLASS_E_CLASSNOTAVAILABLE for
// other CLSIDs, E_OUTOFMEMORY when the factory cannot be allocated.
HRESULT DsGetClassObject(std::span<const CFactoryTemplate> templates, REFCLSID clsid,
                         REFIID riid, void** ppv);
// DllCanUnloadNow: S_OK when no object of the module and no server lock is alive.
HRESULT DsCanUnloadNow();
// Number of LockServer(TRUE) calls not yet undone.
LONG DsServerLocks();
// DllMain: remembers the module instance and runs the templates' init routines at process
// attach and detach.
BOOL DsDllEntry(std::span<const CFactoryTemplate> templates, HINSTANCE instance,
                DWORD reason);
// The instance handle given to DsDllEntry, else the module that contains this code.
HINSTANCE DsModuleInstance();
