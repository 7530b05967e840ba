// CUnknown reference counting and aggregation, the class factory and the module's
// object and lock counts behind DllGetClassObject / DllCanUnloadNow / DllMain.

#include <gtest/gtest.h>

#include <string>

#include "ds_factory.h"
#include "ds_unknown.h"
#include "outer_unknown.h"

namespace {

// {0C4A7E51-8B1D-4F3A-A6C2-5D9E7B3F1A01}, {...A02}, {...A03}: test classes only.
const CLSID kObjectClsid = {0x0c4a7e51, 0x8b1d, 0x4f3a, {0xa6, 0xc2, 0x5d, 0x9e, 0x7b, 0x3f, 0x1a, 0x01}};
const CLSID kFailingClsid = {0x0c4a7e51, 0x8b1d, 0x4f3a, {0xa6, 0xc2, 0x5d, 0x9e, 0x7b, 0x3f, 0x1a, 0x02}};
const CLSID kUnknownClsid = {0x0c4a7e51, 0x8b1d, 0x4f3a, {0xa6, 0xc2, 0x5d, 0x9e, 0x7b, 0x3f, 0x1a, 0x03}};

int g_alive = 0;
int g_initCalls[2] = {};  // unload, load

class CTestObject : public CUnknown, public IPersist {
 public:
  explicit CTestObject(LPUNKNOWN outer) : CUnknown(outer) { ++g_alive; }
  ~CTestObject() override { --g_alive; }

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IPersist) return GetInterface(static_cast<IPersist*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
    *clsid = kObjectClsid;
    return S_OK;
  }

  static CUnknown* Create(LPUNKNOWN outer, HRESULT*) { return new CTestObject(outer); }
  static CUnknown* CreateFailing(LPUNKNOWN outer, HRESULT* phr) {
    *phr = E_ABORT;  // built, but not usable: the factory must delete it
    return new CTestObject(outer);
  }
  static void Init(BOOL loading, const CLSID*) { ++g_initCalls[loading ? 1 : 0]; }
};

const CFactoryTemplate kTemplates[] = {
    {L"Test object", &kObjectClsid, CTestObject::Create, CTestObject::Init, nullptr},
    {L"Failing object", &kFailingClsid, CTestObject::CreateFailing, nullptr, nullptr},
};


IClassFactory* Factory(REFCLSID clsid) {
  IClassFactory* factory = nullptr;
  EXPECT_EQ(DsGetClassObject(kTemplates, clsid, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  return factory;
}

TEST(ComObjectTest, ReferenceCountDeletesAtZero) {
  auto* object = new CTestObject(nullptr);
  EXPECT_EQ(object->GetOwner(), object->NonDelegatingUnknown());
  IPersist* persist = nullptr;
  ASSERT_EQ(object->NonDelegatingQueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)),
            S_OK);
  EXPECT_EQ(persist->AddRef(), 2u);
  IUnknown* identity = nullptr;
  ASSERT_EQ(persist->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, object->NonDelegatingUnknown());
  void* none = &none;
  EXPECT_EQ(persist->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(identity->Release(), 2u);
  EXPECT_EQ(persist->Release(), 1u);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(persist->Release(), 0u);
  EXPECT_EQ(g_alive, 0);
}

TEST(ComObjectTest, AggregatedObjectCountsOnItsOuterObject) {
  vexlo::test::OuterUnknown outer;
  IClassFactory* factory = Factory(kObjectClsid);
  ASSERT_NE(factory, nullptr);
  // The outer object may only ask for the inner's own IUnknown.
  IUnknown* inner = nullptr;
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IPersist, reinterpret_cast<void**>(&inner)),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
  factory->Release();
  outer.inner = inner;

  IPersist* persist = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
  EXPECT_EQ(outer.refs, 2u);  // the interface's reference went to the outer object
  IUnknown* identity = nullptr;
  ASSERT_EQ(persist->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);
  identity->Release();
  persist->Release();
  EXPECT_EQ(outer.refs, 1u);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(inner->Release(), 0u);
  EXPECT_EQ(g_alive, 0);
}

struct ClassObjectCase {
  const char* name;
  const CLSID* clsid;
  const IID* iid;
  HRESULT expected;
};

class ClassObjectTest : public testing::TestWithParam<ClassObjectCase> {};

TEST_P(ClassObjectTest, AnswersForTheTable) {
  void* object = &object;
  EXPECT_EQ(DsGetClassObject(kTemplates, *GetParam().clsid, *GetParam().iid, &object),
            GetParam().expected);
  if (SUCCEEDED(GetParam().expected)) {
    ASSERT_NE(object, nullptr);
    static_cast<IUnknown*>(object)->Release();
  } else {
    EXPECT_EQ(object, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClassObjectTest,
    testing::Values(
        ClassObjectCase{"ClassFactory", &kObjectClsid, &IID_IClassFactory, S_OK},
        ClassObjectCase{"Unknown", &kFailingClsid, &IID_IUnknown, S_OK},
        ClassObjectCase{"OtherInterface", &kObjectClsid, &IID_IPersist, E_NOINTERFACE},
        ClassObjectCase{"OtherClass", &kUnknownClsid, &IID_IClassFactory,
                        CLASS_E_CLASSNOTAVAILABLE}),
    [](const testing::TestParamInfo<ClassObjectCase>& info) { return std::string(info.param.name); });

TEST(ComObjectTest, ModuleStaysLoadedWhileObjectsOrLocksLive) {
  ASSERT_EQ(DsCanUnloadNow(), S_OK);
  IClassFactory* factory = Factory(kObjectClsid);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(DsCanUnloadNow(), S_FALSE);  // the factory itself

  IPersist* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPersist, reinterpret_cast<void**>(&object)), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  EXPECT_EQ(DsCanUnloadNow(), S_FALSE);  // object and lock
  object->Release();
  EXPECT_EQ(DsCanUnloadNow(), S_FALSE);  // lock
  EXPECT_EQ(DsServerLocks(), 1);

  factory = Factory(kObjectClsid);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(DsServerLocks(), 0);
  EXPECT_EQ(DsCanUnloadNow(), S_OK);
}

TEST(ComObjectTest, FailedCreationLeavesNoObject) {
  IClassFactory* factory = Factory(kFailingClsid);
  ASSERT_NE(factory, nullptr);
  IUnknown* object = factory;  // not null: the call must clear it
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
            E_ABORT);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(g_alive, 0);
  // An interface the object lacks: the object goes again.
  factory->Release();
  factory = Factory(kObjectClsid);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void**>(&object)),
            E_NOINTERFACE);
  EXPECT_EQ(g_alive, 0);
  factory->Release();
  EXPECT_EQ(DsCanUnloadNow(), S_OK);
}

TEST(ComObjectTest, DllEntryRunsInitRoutinesAtAttachAndDetach) {
  const HINSTANCE self = GetModuleHandleW(nullptr);
  EXPECT_TRUE(DsDllEntry(kTemplates, self, DLL_PROCESS_ATTACH));
  EXPECT_TRUE(DsDllEntry(kTemplates, self, DLL_THREAD_ATTACH));
  EXPECT_TRUE(DsDllEntry(kTemplates, self, DLL_THREAD_DETACH));
  EXPECT_EQ(g_initCalls[1], 1);
  EXPECT_EQ(g_initCalls[0], 0);
  EXPECT_TRUE(DsDllEntry(kTemplates, self, DLL_PROCESS_DETACH));
  EXPECT_EQ(g_initCalls[0], 1);
  EXPECT_EQ(DsModuleInstance(), self);
}

}  // namespace
