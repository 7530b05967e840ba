// The framework's filters and pins in a real Wine filter graph: connection and media-type
// negotiation, enumerators, filter information and the capture graph builder.

#include <gtest/gtest.h>

#include <string>

#include "dshow_test_filters.h"

namespace {

const auto* const kCom = testing::AddGlobalTestEnvironment(new ComEnvironment);

const CMediaType kSmall = MakeRgb24Type(320, 240);
const CMediaType kLarge = MakeRgb24Type(640, 480);
const CMediaType kAudio = MakePcmType(44100, 2);

bool IsLarge(const CMediaType& type) { return type == kLarge; }
bool IsAudio(const CMediaType& type) { return *type.Type() == MEDIATYPE_Audio; }
bool Nothing(const CMediaType&) { return false; }

struct ConnectCase {
  const char* name;
  std::function<bool(const CMediaType&)> accept;  // the renderer's
  std::vector<CMediaType> preferred;              // the renderer's own types
  const CMediaType* asked;                        // given to ConnectDirect, or null
  HRESULT expected;
  const CMediaType* chosen;                       // the connection's type on success
};

CMediaType AudioMajorOnly() { return CMediaType(&MEDIATYPE_Audio); }
const CMediaType kAudioPartial = AudioMajorOnly();
const CMediaType kNotOffered = MakeRgb24Type(100, 100);

class ConnectTest : public testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectTest, AgreesOnTheExpectedType) {
  const ConnectCase& c = GetParam();
  TestGraph g;
  ASSERT_TRUE(g.graph);
  ComPtr<IBaseFilter> source = CTestSource::Create({kSmall, kLarge, kAudio});
  CTestRenderer* renderer = CTestRenderer::Create(c.accept, c.preferred);
  ComPtr<IBaseFilter> rendererFilter = renderer;
  ASSERT_EQ(g.Add(source.Get(), L"source"), S_OK);
  ASSERT_EQ(g.Add(rendererFilter.Get(), L"renderer"), S_OK);

  const HRESULT hr = g.ConnectDirect(source.Get(), rendererFilter.Get(), c.asked);
  if (FAILED(c.expected)) {
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_FALSE(renderer->Pin()->IsConnected());
    return;
  }
  ASSERT_EQ(hr, S_OK);
  ComPtr<IPin> out = FindPinByDirection(source.Get(), PINDIR_OUTPUT);
  ComPtr<IPin> in = FindPinByDirection(rendererFilter.Get(), PINDIR_INPUT);
  ComPtr<IPin> peer;
  ASSERT_EQ(out->ConnectedTo(&peer), S_OK);
  EXPECT_EQ(peer.Get(), in.Get());
  AM_MEDIA_TYPE outType{}, inType{};
  ASSERT_EQ(out->ConnectionMediaType(&outType), S_OK);
  ASSERT_EQ(in->ConnectionMediaType(&inType), S_OK);
  EXPECT_TRUE(MediaTypesEqual(outType, *c.chosen));
  EXPECT_TRUE(MediaTypesEqual(inType, *c.chosen));
  FreeMediaType(outType);
  FreeMediaType(inType);
}

INSTANTIATE_TEST_SUITE_P(
    Negotiation, ConnectTest,
    testing::Values(
        ConnectCase{"FirstOfferedType", {}, {}, nullptr, S_OK, &kSmall},
        ConnectCase{"FirstAcceptedType", IsLarge, {}, nullptr, S_OK, &kLarge},
        ConnectCase{"AcrossMajorTypes", IsAudio, {}, nullptr, S_OK, &kAudio},
        ConnectCase{"ReceiverTypesFirst", {}, {kLarge}, nullptr, S_OK, &kLarge},
        ConnectCase{"PartialTypeFilters", {}, {}, &kAudioPartial, S_OK, &kAudio},
        ConnectCase{"ExactType", {}, {}, &kLarge, S_OK, &kLarge},
        ConnectCase{"TypeTheSourceRefuses", {}, {}, &kNotOffered, E_FAIL, nullptr},
        ConnectCase{"NothingAccepted", Nothing, {}, nullptr, E_FAIL, nullptr}),
    [](const testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

TEST(GraphTest, IntelligentConnectUsesTheDirectConnection) {
  TestGraph g;
  ComPtr<IBaseFilter> source = CTestSource::Create({kSmall});
  CTestRenderer* renderer = CTestRenderer::Create();
  ComPtr<IBaseFilter> rendererFilter = renderer;
  ASSERT_EQ(g.Add(source.Get(), L"source"), S_OK);
  ASSERT_EQ(g.Add(rendererFilter.Get(), L"renderer"), S_OK);
  ComPtr<IPin> out = FindPinByDirection(source.Get(), PINDIR_OUTPUT);
  ComPtr<IPin> in = FindPinByDirection(rendererFilter.Get(), PINDIR_INPUT);
  ASSERT_EQ(g.graph->Connect(out.Get(), in.Get()), S_OK);
  EXPECT_EQ(renderer->Pin()->GetConnected(), out.Get());
  // Disconnecting both ends frees the pins for another connection.
  EXPECT_EQ(g.graph->Disconnect(out.Get()), S_OK);
  EXPECT_EQ(g.graph->Disconnect(in.Get()), S_OK);
  EXPECT_FALSE(renderer->Pin()->IsConnected());
  EXPECT_EQ(g.ConnectDirect(source.Get(), rendererFilter.Get()), S_OK);
}

TEST(GraphTest, PinEnumeratorWalksSkipsClonesAndNoticesNewPins) {
  CTestSource* sourceObject = CTestSource::Create({kSmall});
  ComPtr<IBaseFilter> source = sourceObject;
  ComPtr<IEnumPins> pins;
  ASSERT_EQ(source->EnumPins(&pins), S_OK);

  IPin* fetched[2] = {};
  ULONG count = 0;
  EXPECT_EQ(pins->Next(2, fetched, &count), S_FALSE);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(Adopt(fetched[0]).Get(), static_cast<IPin*>(sourceObject->Stream()));
  EXPECT_EQ(pins->Reset(), S_OK);
  EXPECT_EQ(pins->Skip(2), S_FALSE);
  EXPECT_EQ(pins->Next(1, fetched, nullptr), S_FALSE);
  EXPECT_EQ(pins->Reset(), S_OK);

  ComPtr<IEnumPins> clone;
  ASSERT_EQ(pins->Clone(&clone), S_OK);
  // A pin added later puts both enumerators out of step until they are reset.
  HRESULT hr = S_OK;
  {
    CAutoLock lock(sourceObject->pStateLock());
    new CTestStream(&hr, sourceObject, {kLarge});
  }
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(pins->Next(1, fetched, nullptr), VFW_E_ENUM_OUT_OF_SYNC);
  EXPECT_EQ(clone->Skip(1), VFW_E_ENUM_OUT_OF_SYNC);
  EXPECT_EQ(clone->Reset(), S_OK);
  EXPECT_EQ(clone->Next(2, fetched, &count), S_OK);
  EXPECT_EQ(count, 2u);
  for (IPin* pin : fetched) EXPECT_TRUE(Adopt(pin));
}

TEST(GraphTest, MediaTypeEnumeratorListsTheOfferedTypesInOrder) {
  CTestSource* sourceObject = CTestSource::Create({kSmall, kLarge, kAudio});
  ComPtr<IBaseFilter> source = sourceObject;
  ComPtr<IEnumMediaTypes> types;
  ASSERT_EQ(sourceObject->Stream()->EnumMediaTypes(&types), S_OK);

  AM_MEDIA_TYPE* got[5] = {};
  ULONG count = 0;
  EXPECT_EQ(types->Next(5, got, &count), S_FALSE);
  ASSERT_EQ(count, 3u);
  EXPECT_TRUE(MediaTypesEqual(*got[0], kSmall));
  EXPECT_TRUE(MediaTypesEqual(*got[1], kLarge));
  EXPECT_TRUE(MediaTypesEqual(*got[2], kAudio));
  for (ULONG i = 0; i < count; ++i) DeleteMediaType(got[i]);

  EXPECT_EQ(types->Reset(), S_OK);
  EXPECT_EQ(types->Skip(1), S_OK);
  ComPtr<IEnumMediaTypes> clone;
  ASSERT_EQ(types->Clone(&clone), S_OK);
  ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
  EXPECT_TRUE(MediaTypesEqual(*got[0], kLarge));
  DeleteMediaType(got[0]);
  EXPECT_EQ(types->Skip(3), S_FALSE);
  EXPECT_EQ(types->Next(1, got, nullptr), S_FALSE);
  EXPECT_EQ(types->Next(2, got, nullptr), E_INVALIDARG);  // a count needs its counter

  sourceObject->Stream()->IncrementTypeVersion();
  EXPECT_EQ(types->Next(1, got, &count), VFW_E_ENUM_OUT_OF_SYNC);
}

TEST(GraphTest, FilterAndPinInformation) {
  TestGraph g;
  CTestSource* sourceObject = CTestSource::Create({kSmall});
  ComPtr<IBaseFilter> source = sourceObject;
  ASSERT_EQ(g.Add(source.Get(), L"My Source"), S_OK);

  FILTER_INFO info{};
  ASSERT_EQ(source->QueryFilterInfo(&info), S_OK);
  EXPECT_STREQ(info.achName, L"My Source");
  ComPtr<IFilterGraph> graphOfFilter;
  graphOfFilter = Adopt(info.pGraph);
  ComPtr<IFilterGraph> graphItself;
  g.graph.As(&graphItself);
  EXPECT_EQ(graphOfFilter.Get(), graphItself.Get());

  ComPtr<IPin> pin;
  ASSERT_EQ(source->FindPin(L"Out", &pin), S_OK);
  EXPECT_EQ(source->FindPin(L"In", pin.ReleaseAndGetAddressOf()), VFW_E_NOT_FOUND);
  ASSERT_EQ(source->FindPin(L"Out", pin.ReleaseAndGetAddressOf()), S_OK);
  PIN_INFO pinInfo{};
  ASSERT_EQ(pin->QueryPinInfo(&pinInfo), S_OK);
  EXPECT_EQ(Adopt(pinInfo.pFilter).Get(), source.Get());
  EXPECT_EQ(pinInfo.dir, PINDIR_OUTPUT);
  EXPECT_STREQ(pinInfo.achName, L"Out");
  LPWSTR id = nullptr;
  ASSERT_EQ(pin->QueryId(&id), S_OK);
  EXPECT_STREQ(id, L"Out");
  CoTaskMemFree(id);

  CLSID clsid{};
  EXPECT_EQ(source->GetClassID(&clsid), S_OK);
  EXPECT_NE(clsid, GUID_NULL);

  // Leaving the graph forgets it and the name.
  ASSERT_EQ(g.graph->RemoveFilter(source.Get()), S_OK);
  ASSERT_EQ(source->QueryFilterInfo(&info), S_OK);
  EXPECT_EQ(info.pGraph, nullptr);
  EXPECT_STREQ(info.achName, L"");
}

TEST(GraphTest, CaptureGraphBuilderRendersACapturePin) {
  TestGraph g;
  CTestSource* sourceObject = CTestSource::Create({kSmall});
  ComPtr<IBaseFilter> source = sourceObject;
  CTestRenderer* renderer = CTestRenderer::Create();
  ComPtr<IBaseFilter> rendererFilter = renderer;
  ASSERT_EQ(g.Add(source.Get(), L"source"), S_OK);
  ASSERT_EQ(g.Add(rendererFilter.Get(), L"renderer"), S_OK);
  ComPtr<ICaptureGraphBuilder2> builder;
  ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                             IID_ICaptureGraphBuilder2,
                             reinterpret_cast<void**>(builder.GetAddressOf())),
            S_OK);
  ASSERT_EQ(builder->SetFiltergraph(g.graph.Get()), S_OK);
  ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, source.Get(), nullptr,
                                  rendererFilter.Get()),
            S_OK);
  ASSERT_TRUE(renderer->Pin()->IsConnected());
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  EXPECT_TRUE(renderer->Pin()->WaitReceived(5));
  EXPECT_EQ(g.control->Stop(), S_OK);
}

}  // namespace
