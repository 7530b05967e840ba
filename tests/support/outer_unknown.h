#pragma once
// A controlling unknown for the aggregation tests of our COM objects: it answers IUnknown
// itself, hands every other interface to its inner object, and counts its references
// without ever freeing itself (it lives on the test's stack).

#include <unknwn.h>

namespace vexlo::test {

class OuterUnknown : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }

  ULONG refs = 1;
  IUnknown* inner = nullptr;  // the aggregated object's own IUnknown
};

}  // namespace vexlo::test
