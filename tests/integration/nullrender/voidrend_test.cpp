// voidrend.ax as the studio uses it: registered from its file, created through COM by its
// CLSID, fed by a source in a real Wine graph.

#include <gtest/gtest.h>

#include <string>

#include "listed_filters.h"
#include "dshow_test_filters.h"
#include "outer_unknown.h"
#include "voidrend.h"

namespace {

const auto* const kCom = testing::AddGlobalTestEnvironment(new ComEnvironment);

using RegisterFn = HRESULT(STDAPICALLTYPE*)();
using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

// The module's exports, loaded from the program's folder.
struct Module {
  Module() : handle(LoadLibraryW(L"voidrend.ax")) {
    if (!handle) return;
    registerServer = Find<RegisterFn>("DllRegisterServer");
    unregisterServer = Find<RegisterFn>("DllUnregisterServer");
    canUnloadNow = Find<RegisterFn>("DllCanUnloadNow");
    getClassObject = Find<GetClassObjectFn>("DllGetClassObject");
  }
  ~Module() {
    if (handle) FreeLibrary(handle);
  }
  template <class F>
  F Find(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
  }
  bool Complete() const {
    return handle && registerServer && unregisterServer && canUnloadNow && getClassObject;
  }
  std::wstring Path() const {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(handle, path, MAX_PATH);
    return path;
  }

  HMODULE handle;
  RegisterFn registerServer = nullptr;
  RegisterFn unregisterServer = nullptr;
  RegisterFn canUnloadNow = nullptr;
  GetClassObjectFn getClassObject = nullptr;
};

using vexlo::test::ReadClassesRootString;

std::wstring ClassKey() { return vexlo::test::ClassKey(CLSID_Voidrend); }

// How many filters named "ZELT_Voidrend" with our CLSID the filter mapper lists at or above
// a merit.
int CountInMapper(DWORD merit) {
  return vexlo::test::CountListed(vexlo::test::ListMapperMatches(merit), L"ZELT_Voidrend",
                                  CLSID_Voidrend);
}

TEST(VoidrendRegistrationTest, RegistersAndUnregistersTheServerAndTheFilter) {
  Module module;
  ASSERT_TRUE(module.Complete());
  for (int round = 0; round < 2; ++round) {  // registering again rewrites the same entries
    ASSERT_EQ(module.registerServer(), S_OK);
    EXPECT_EQ(ReadClassesRootString(ClassKey(), nullptr), L"Voidrend");
    EXPECT_EQ(lstrcmpiW(ReadClassesRootString(ClassKey() + L"\\InprocServer32", nullptr).c_str(),
                        module.Path().c_str()),
              0);
    EXPECT_EQ(ReadClassesRootString(ClassKey() + L"\\InprocServer32", L"ThreadingModel"), L"Both");
    EXPECT_EQ(CountInMapper(MERIT_DO_NOT_USE), 1);
    EXPECT_EQ(CountInMapper(MERIT_DO_NOT_USE + 1), 0);  // never picked automatically
  }
  ASSERT_EQ(module.unregisterServer(), S_OK);
  EXPECT_EQ(ReadClassesRootString(ClassKey(), nullptr), L"<missing>");
  EXPECT_EQ(CountInMapper(MERIT_DO_NOT_USE), 0);
  EXPECT_EQ(module.unregisterServer(), S_OK);  // nothing left to remove is no error
}

TEST(VoidrendRegistrationTest, ClassFactoryKeepsTheModuleLoaded) {
  Module module;
  ASSERT_TRUE(module.Complete());
  ASSERT_EQ(module.canUnloadNow(), S_OK);
  void* object = &object;
  EXPECT_EQ(module.getClassObject(CLSID_FilterGraph, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(module.getClassObject(CLSID_Voidrend, IID_IBaseFilter, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(module.getClassObject(CLSID_Voidrend, IID_IClassFactory,
                                  reinterpret_cast<void**>(factory.GetAddressOf())),
            S_OK);
  EXPECT_EQ(module.canUnloadNow(), S_FALSE);
  ComPtr<IBaseFilter> filter;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter,
                                    reinterpret_cast<void**>(filter.GetAddressOf())),
            S_OK);
  factory.Reset();
  EXPECT_EQ(module.canUnloadNow(), S_FALSE);  // the filter and its pin
  filter.Reset();
  EXPECT_EQ(module.canUnloadNow(), S_OK);
}

// voidrend registered for the tests of this suite, and created through COM.
class VoidrendTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_module = new Module();
    if (s_module->Complete()) s_module->registerServer();
  }
  static void TearDownTestSuite() {
    if (s_module->Complete()) s_module->unregisterServer();
    delete s_module;
  }
  void SetUp() override {
    ASSERT_TRUE(s_module->Complete());
    ASSERT_EQ(CoCreateInstance(CLSID_Voidrend, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(voidrend.GetAddressOf())),
              S_OK);
  }

  static Module* s_module;
  ComPtr<IBaseFilter> voidrend;
};

Module* VoidrendTest::s_module = nullptr;

TEST_F(VoidrendTest, IsOneFilterWithOneInputPin) {
  CLSID clsid{};
  ASSERT_EQ(voidrend->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Voidrend);

  ComPtr<IEnumPins> pins;
  ASSERT_EQ(voidrend->EnumPins(&pins), S_OK);
  IPin* all[2] = {};
  ULONG count = 0;
  EXPECT_EQ(pins->Next(2, all, &count), S_FALSE);
  ASSERT_EQ(count, 1u);
  ComPtr<IPin> pin;
  pin = Adopt(all[0]);
  PIN_INFO info{};
  ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
  EXPECT_STREQ(info.achName, L"Input");
  EXPECT_EQ(info.dir, PINDIR_INPUT);
  EXPECT_EQ(Adopt(info.pFilter).Get(), voidrend.Get());

  ComPtr<IMemInputPin> input;
  ASSERT_EQ(pin.As(&input), S_OK);
  EXPECT_EQ(input->ReceiveCanBlock(), S_FALSE);
}

TEST_F(VoidrendTest, PositionPassThroughIsCreatedOnce) {
  ComPtr<IMediaSeeking> first, second;
  ASSERT_EQ(voidrend->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(first.GetAddressOf())), S_OK);
  ASSERT_EQ(voidrend->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(second.GetAddressOf())), S_OK);
  EXPECT_EQ(first.Get(), second.Get());
  ComPtr<IMediaPosition> position;
  ASSERT_EQ(voidrend->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(position.GetAddressOf())), S_OK);
  // One COM identity: every interface leads back to the same IUnknown.
  ComPtr<IUnknown> a, b, c;
  voidrend->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(a.GetAddressOf()));
  first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(b.GetAddressOf()));
  position->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(c.GetAddressOf()));
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(a.Get(), c.Get());
  ComPtr<IBaseFilter> back;
  EXPECT_EQ(first->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(back.GetAddressOf())), S_OK);
  EXPECT_EQ(back.Get(), voidrend.Get());
}

TEST_F(VoidrendTest, CanBeAggregated) {
  // A controlling unknown that hands everything else to voidrend.
  vexlo::test::OuterUnknown outer;
  ASSERT_EQ(CoCreateInstance(CLSID_Voidrend, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&outer.inner)),
            S_OK);
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  EXPECT_EQ(outer.refs, 2u);
  IUnknown* identity = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);
  identity->Release();
  filter->Release();
  EXPECT_EQ(outer.inner->Release(), 0u);
}

struct StreamCase {
  const char* name;
  CMediaType (*type)();
};

class VoidrendStreamTest : public VoidrendTest, public testing::WithParamInterface<StreamCase> {};

TEST_P(VoidrendStreamTest, AcceptsTheStreamAndConsumesEverySample) {
  const CMediaType type = GetParam().type();
  TestGraph g;
  ASSERT_TRUE(g.graph);
  CTestSource* sourceObject = CTestSource::Create({type});
  ComPtr<IBaseFilter> source = sourceObject;
  ASSERT_EQ(g.Add(source.Get(), L"source"), S_OK);
  ASSERT_EQ(g.Add(voidrend.Get(), L"Voidrend"), S_OK);
  ASSERT_EQ(g.ConnectDirect(source.Get(), voidrend.Get()), S_OK);
  AM_MEDIA_TYPE connected{};
  ASSERT_EQ(FindPinByDirection(voidrend.Get(), PINDIR_INPUT)->ConnectionMediaType(&connected), S_OK);
  EXPECT_TRUE(MediaTypesEqual(connected, type));
  FreeMediaType(connected);

  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  EXPECT_TRUE(sourceObject->Stream()->WaitDelivered(10));
  // Nothing refused while running; a sample that meets the Stop on its way may be.
  EXPECT_EQ(sourceObject->Stream()->Refused(), 0);
  ASSERT_EQ(g.control->Stop(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    AnyType, VoidrendStreamTest,
    testing::Values(StreamCase{"Rgb24Small", [] { return MakeRgb24Type(320, 240); }},
                    StreamCase{"Rgb24FullHd", [] { return MakeRgb24Type(1920, 1080); }},
                    StreamCase{"PcmAudio", [] { return MakePcmType(48000, 2); }},
                    StreamCase{"UnknownKindWithoutFormat",
                               [] { return MakeOpaqueType(MEDIATYPE_Stream); }}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST_F(VoidrendTest, EndOfStreamCompletesTheGraph) {
  TestGraph g;
  CTestSource* sourceObject = CTestSource::Create({MakeRgb24Type(320, 240)});
  ComPtr<IBaseFilter> source = sourceObject;
  sourceObject->Stream()->SetFrameLimit(5);
  ASSERT_EQ(g.Add(source.Get(), L"source"), S_OK);
  ASSERT_EQ(g.Add(voidrend.Get(), L"Voidrend"), S_OK);
  ASSERT_EQ(g.ConnectDirect(source.Get(), voidrend.Get()), S_OK);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  EXPECT_TRUE(WaitForGraphEvent(g.graph.Get(), EC_COMPLETE, 10000));
  EXPECT_EQ(sourceObject->Stream()->Delivered(), 5);
}

TEST_F(VoidrendTest, CaptureGraphBuilderConnectsACapturePinToIt) {
  // The studio's keep-alive graph: capture pin, video, straight to the null renderer.
  TestGraph g;
  CTestSource* sourceObject = CTestSource::Create({MakeRgb24Type(1920, 1080)});
  ComPtr<IBaseFilter> source = sourceObject;
  ASSERT_EQ(g.Add(voidrend.Get(), L"Voidrend"), S_OK);
  ASSERT_EQ(g.Add(source.Get(), L"camera"), S_OK);
  ComPtr<ICaptureGraphBuilder2> builder;
  ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                             IID_ICaptureGraphBuilder2,
                             reinterpret_cast<void**>(builder.GetAddressOf())),
            S_OK);
  ASSERT_EQ(builder->SetFiltergraph(g.graph.Get()), S_OK);
  ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, source.Get(),
                                  nullptr, voidrend.Get()),
            S_OK);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  EXPECT_TRUE(sourceObject->Stream()->WaitDelivered(10));
  // Nothing refused while running; a sample that meets the Stop on its way may be.
  EXPECT_EQ(sourceObject->Stream()->Refused(), 0);
  ASSERT_EQ(g.control->Stop(), S_OK);
}

TEST_F(VoidrendTest, GraphPositionRequestsReachTheSource) {
  TestGraph g;
  CTestSource* sourceObject = CTestSource::Create({MakeRgb24Type(320, 240)});
  ComPtr<IBaseFilter> source = sourceObject;
  sourceObject->Stream()->SetDuration(7 * 10000000LL);
  ASSERT_EQ(g.Add(source.Get(), L"source"), S_OK);
  ASSERT_EQ(g.Add(voidrend.Get(), L"Voidrend"), S_OK);
  ASSERT_EQ(g.ConnectDirect(source.Get(), voidrend.Get()), S_OK);
  ComPtr<IMediaSeeking> seeking;
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(seeking.GetAddressOf())), S_OK);
  LONGLONG duration = 0;
  ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 7 * 10000000LL);
}

// The filter's classes directly, for state that COM does not show.
TEST(VoidrendClassesTest, KeepsTheLastStartTimeUntilNewSegment) {
  HRESULT hr = S_OK;
  CUnknown* object = CVoidrend::CreateInstance(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  auto* voidrendObject = static_cast<CVoidrend*>(object);
  ComPtr<IBaseFilter> voidrend;
  ASSERT_EQ(object->NonDelegatingQueryInterface(IID_IBaseFilter,
                                                reinterpret_cast<void**>(voidrend.GetAddressOf())),
            S_OK);
  CVoidrendFilter* filter = voidrendObject->Filter();
  CVoidrendStreamInputPin* pin = voidrendObject->Pin();
  EXPECT_EQ(filter->GetPinCount(), 1);
  EXPECT_EQ(filter->GetPin(0), pin);
  EXPECT_EQ(filter->GetPin(1), nullptr);

  TestGraph g;
  CTestSource* sourceObject = CTestSource::Create({MakeRgb24Type(320, 240)});
  ComPtr<IBaseFilter> source = sourceObject;
  ASSERT_EQ(g.Add(source.Get(), L"source"), S_OK);
  ASSERT_EQ(g.Add(voidrend.Get(), L"Voidrend"), S_OK);
  ASSERT_EQ(g.ConnectDirect(source.Get(), voidrend.Get()), S_OK);
  EXPECT_EQ(pin->LastSampleStart(), 0);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(sourceObject->Stream()->WaitDelivered(5));
  ASSERT_EQ(g.control->Stop(), S_OK);
  const long delivered = sourceObject->Stream()->Delivered();
  EXPECT_EQ(pin->LastSampleStart(), (delivered - 1) * kTestFrameDuration);
  EXPECT_FALSE(voidrendObject->ErrorFlag());

  EXPECT_EQ(pin->NewSegment(0, 10000000, 1.0), S_OK);
  EXPECT_EQ(pin->LastSampleStart(), 0);
}

}  // namespace
