// The virtual camera streaming in a real graph into the null renderer, watched by Wine's
// sample grabber in between: time stamps, skip-ahead after a stall, and the preview block.
//
// The stall is real: the grabber's callback runs on the camera's streaming thread (the
// delivery is synchronous), so blocking it for half a second holds the camera's delivery
// exactly as a busy encoder would.

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "com_environment.h"
#include "emulation.h"
#include "layer_records.h"
#include "named_objects.h"
#include "pointer_window.h"
#include "vcam_test_util.h"
#include "voidrend.h"

using namespace vcamtest;

namespace {

// {C1F400A0-3F08-11D3-9F0B-006008039E37}
constexpr CLSID kSampleGrabber = {
    0xc1f400a0, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
constexpr REFERENCE_TIME F = 333333;

const auto* const kCom = testing::AddGlobalTestEnvironment(new vexlo::test::ComEnvironment);

// Records every sample's time stamps; can hold one sample for a while.
class StampRecorder : public ISampleGrabberCB {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_ISampleGrabberCB) {
      *ppv = static_cast<ISampleGrabberCB*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample* sample) override {
    REFERENCE_TIME start = -1, end = -1;
    sample->GetTime(&start, &end);
    size_t count;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_stamps.push_back({start, end});
      m_lengths.push_back(sample->GetActualDataLength());
      count = m_stamps.size();
    }
    if (count == m_stallAt) Sleep(m_stallMs);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE*, long) override { return S_OK; }

  void StallAt(size_t sample, DWORD ms) {
    m_stallAt = sample;
    m_stallMs = ms;
  }
  std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>> Stamps() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stamps;
  }
  // Each sample's data length, in the order they came.
  std::vector<long> Lengths() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lengths;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stamps.clear();
    m_lengths.clear();
  }
  bool WaitFor(size_t count, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
      if (Stamps().size() >= count) return true;
      Sleep(10);
    }
    return false;
  }

 private:
  std::mutex m_lock;
  std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>> m_stamps;
  std::vector<long> m_lengths;
  size_t m_stallAt = 0;
  DWORD m_stallMs = 0;
};

// A graph camera -> sample grabber -> null renderer.
struct CameraGraph {
  CameraGraph() {
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(graph.GetAddressOf()));
    camera = CreateVcam();
    renderer = CreateFromModule(L"voidrend.ax", CLSID_Voidrend);
    CoCreateInstance(kSampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                     reinterpret_cast<void**>(grabberFilter.GetAddressOf()));
    if (!graph || !camera || !renderer || !grabberFilter) return;
    grabberFilter.As(&grabber);
    graph.As(&control);
    AM_MEDIA_TYPE wanted{};
    wanted.majortype = MEDIATYPE_Video;
    wanted.subtype = MEDIASUBTYPE_RGB24;
    grabber->SetMediaType(&wanted);
    grabber->SetOneShot(FALSE);
    grabber->SetBufferSamples(FALSE);
    grabber->SetCallback(&recorder, 0);
    graph->AddFilter(camera.Get(), L"Vexlo Streaming VirtualCam");
    graph->AddFilter(grabberFilter.Get(), L"Grabber");
    graph->AddFilter(renderer.Get(), L"Voidrend");
  }
  ~CameraGraph() {
    if (control) control->Stop();
  }
  bool Ready() const { return control && grabber; }
  // The grabber takes only this subtype (RGB24 unless told).
  void GrabSubtype(const GUID& subtype) {
    AM_MEDIA_TYPE wanted{};
    wanted.majortype = MEDIATYPE_Video;
    wanted.subtype = subtype;
    grabber->SetMediaType(&wanted);
  }

  // Through the capture graph builder, as the encoder and the studio connect: camera, Smart
  // Tee, null renderer. (Wine's Smart Tee does not feed the sample grabber: the grabber is
  // left out of this chain.)
  HRESULT ConnectWithBuilder() {
    ComPtr<ICaptureGraphBuilder2> builder;
    HRESULT hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ICaptureGraphBuilder2,
                                  reinterpret_cast<void**>(builder.GetAddressOf()));
    if (FAILED(hr)) return hr;
    builder->SetFiltergraph(graph.Get());
    return builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(),
                                 nullptr, renderer.Get());
  }
  // Pin to pin, nothing in between.
  HRESULT ConnectDirect() {
    HRESULT hr = graph->ConnectDirect(FirstPin(camera.Get(), PINDIR_OUTPUT).Get(),
                                      FirstPin(grabberFilter.Get(), PINDIR_INPUT).Get(),
                                      nullptr);
    if (FAILED(hr)) return hr;
    return graph->ConnectDirect(FirstPin(grabberFilter.Get(), PINDIR_OUTPUT).Get(),
                                FirstPin(renderer.Get(), PINDIR_INPUT).Get(), nullptr);
  }
  HRESULT Run() {
    const HRESULT hr = control->Run();
    if (FAILED(hr)) control->Stop();
    return hr;
  }
  // Connects pin to pin, runs, and waits for count samples at the grabber.
  bool StreamDirect(size_t count) {
    return SUCCEEDED(ConnectDirect()) && SUCCEEDED(Run()) && recorder.WaitFor(count, 10000);
  }

  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IBaseFilter> camera, renderer, grabberFilter;
  ComPtr<ISampleGrabber> grabber;
  StampRecorder recorder;
};

// The preview block that the camera writes each filled frame to, its start marked so that
// the first frame shows.
struct MarkedPreview {
  explicit MarkedPreview(size_t markedBytes)
      : mapping(vexlo::SharedMapping::OpenElseCreate(vexlo::names::kPreviewMemory,
                                                     vexlo::kPreviewMemorySize)) {
    if (!mapping) return;
    memory = mapping.As<PreviewMemory>();
    std::memset(memory, 0x5A, markedBytes);
  }
  // Waits until the camera wrote a frame's header; false after ten seconds.
  bool WaitForFrame() {
    for (int waited = 0; waited < 10000 && memory->Header.biSize != 40; waited += 10) Sleep(10);
    return memory->Header.biSize == 40;
  }

  vexlo::SharedMapping mapping;
  PreviewMemory* memory = nullptr;
};

using vexlo::test::PointerWindow;

// The picture the camera must deliver for an empty scene: black, the pointer drawn at its
// screen position mapped onto the picture.
std::vector<BYTE> ExpectedPicture(const BITMAPINFOHEADER& header, bool* pointerDrawn) {
  BITMAPINFO info{};
  info.bmiHeader = header;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const size_t bytes = header.biSizeImage;
  std::memset(bits, 0, bytes);
  CURSORINFO cursor{};
  cursor.cbSize = sizeof cursor;
  *pointerDrawn = false;
  if (GetCursorInfo(&cursor) && cursor.hCursor) {
    const double sx = double(header.biWidth) / GetSystemMetrics(SM_CXSCREEN);
    const double sy = double(header.biHeight) / GetSystemMetrics(SM_CYSCREEN);
    DrawIconEx(dc, int(cursor.ptScreenPos.x * sx), int(cursor.ptScreenPos.y * sy),
               cursor.hCursor, int(GetSystemMetrics(SM_CXCURSOR) * sx),
               int(GetSystemMetrics(SM_CYCURSOR) * sy), 0, nullptr, DI_NORMAL);
    GdiFlush();
    *pointerDrawn = true;
  }
  std::vector<BYTE> picture(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + bytes);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}

// Stamps that start at 0 and follow one another, one frame each.
void ExpectConsecutiveFromZero(const std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>>& s,
                               size_t count) {
  ASSERT_GE(s.size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(s[i].first, REFERENCE_TIME(i) * F) << i;
    EXPECT_EQ(s[i].second, REFERENCE_TIME(i + 1) * F) << i;
  }
}

TEST(Streaming, StampsConsecutiveFramesFromZero) {
  CameraGraph g;
  ASSERT_TRUE(g.Ready());
  ASSERT_TRUE(g.StreamDirect(12));
  g.control->Stop();
  ExpectConsecutiveFromZero(g.recorder.Stamps(), 12);
}

TEST(Streaming, SkipsTheFramesADeliveryStallMissed) {
  CameraGraph g;
  ASSERT_TRUE(g.Ready());
  ASSERT_HRESULT_SUCCEEDED(g.ConnectDirect());
  g.recorder.StallAt(5, 500);  // the 5th sample holds the camera's thread for 0.5 s
  ASSERT_HRESULT_SUCCEEDED(g.Run());
  ASSERT_TRUE(g.recorder.WaitFor(12, 10000));
  g.control->Stop();
  const auto stamps = g.recorder.Stamps();

  // Every sample is one frame long and starts on a frame boundary; before the stall they
  // follow one another from 0.
  for (size_t i = 0; i < stamps.size(); ++i) {
    EXPECT_EQ(stamps[i].first % F, 0) << i;
    EXPECT_EQ(stamps[i].second - stamps[i].first, F) << i;
  }
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(stamps[i].first, REFERENCE_TIME(i) * F) << i;
  // The sample after the stall jumps over the frames that half a second held up (about 15;
  // the two-frame tolerance and the scheduler leave room either way), and from there on
  // they follow one another again. Under emulation the camera may miss later frames too:
  // there the stamps need only keep rising.
  const REFERENCE_TIME skipped = (stamps[5].first - stamps[4].second) / F;
  EXPECT_GE(skipped, 10) << stamps[5].first;
  if (vexlo::test::RunsEmulated()) {
    for (size_t i = 6; i < stamps.size(); ++i) EXPECT_GE(stamps[i].first, stamps[i - 1].second);
    return;
  }
  EXPECT_LE(skipped, 25) << stamps[5].first;
  for (size_t i = 6; i < stamps.size(); ++i) EXPECT_EQ(stamps[i].first, stamps[i - 1].second);
}

// A stopped graph run again: its first count samples are stamped from zero again.
void RunAgainAndExpectStampsFromZero(CameraGraph& g, size_t count) {
  g.recorder.Clear();
  ASSERT_HRESULT_SUCCEEDED(g.Run());
  ASSERT_TRUE(g.recorder.WaitFor(count, 10000));
  g.control->Stop();
  ExpectConsecutiveFromZero(g.recorder.Stamps(), count);
}

TEST(Streaming, StopWhileTheFlowIsBlockedEndsTheStreamAndTheNextRunStampsFromZero) {
  CameraGraph g;
  ASSERT_TRUE(g.Ready());
  ComPtr<IPinFlowControl> flow;
  ASSERT_EQ(FirstPin(g.camera.Get(), PINDIR_OUTPUT)
                ->QueryInterface(IID_IPinFlowControl,
                                 reinterpret_cast<void**>(flow.GetAddressOf())),
            S_OK);
  ASSERT_TRUE(g.StreamDirect(3));

  // A synchronous block returns once the streaming thread has let go of the pin; the thread
  // then waits to use it again, and the stop must still end it.
  ASSERT_EQ(flow->Block(AM_PIN_FLOW_CONTROL_BLOCK, nullptr), S_OK);
  const size_t beforeStop = g.recorder.Stamps().size();
  EXPECT_EQ(g.control->Stop(), S_OK);
  EXPECT_EQ(g.recorder.Stamps().size(), beforeStop) << "a sample went out while blocked";
  ASSERT_EQ(flow->Block(0, nullptr), S_OK);

  RunAgainAndExpectStampsFromZero(g, 5);
}

// The grabber holds the third sample, and with it the camera's streaming thread inside its
// delivery, while the graph stops: the stop completes once the delivery returns, and no
// sample follows it.
TEST(Streaming, StopWhileADeliveryIsHeldEndsTheStreamAfterIt) {
  CameraGraph g;
  ASSERT_TRUE(g.Ready());
  g.recorder.StallAt(3, 500);
  ASSERT_TRUE(g.StreamDirect(3));  // the third sample is being held now
  EXPECT_EQ(g.control->Stop(), S_OK);
  const size_t afterStop = g.recorder.Stamps().size();
  EXPECT_EQ(afterStop, 3u);
  FILTER_STATE state = State_Running;
  EXPECT_EQ(g.camera->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Stopped);
  RunAgainAndExpectStampsFromZero(g, 3);
}

// A client that changes the size of an offered type and keeps its biSizeImage (0, that of a
// smaller picture, or a larger one) still gets whole pictures of the size it set; the
// studio's preview keeps its 24-bit picture whatever the client takes.
TEST(Streaming, SamplesHoldWholePicturesWhateverImageSizeTheClientLeftInTheType) {
  struct Case {
    const char* what;
    DWORD compression;
    WORD bits;
    GUID subtype;
    DWORD staleSize;
    long pictureBytes;
  };
  const GUID nv12 = {MAKEFOURCC('N', 'V', '1', '2'), 0x0000, 0x0010,
                     {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  const Case cases[] = {
      {"RGB24, size 0", BI_RGB, 24, MEDIASUBTYPE_RGB24, 0, 1280 * 720 * 3},
      {"RGB24, size of 320 x 240", BI_RGB, 24, MEDIASUBTYPE_RGB24, 230400, 1280 * 720 * 3},
      {"NV12, larger size", MAKEFOURCC('N', 'V', '1', '2'), 12, nv12, 99999999,
       1280 * 720 * 3 / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraGraph g;
    ASSERT_TRUE(g.Ready());
    g.GrabSubtype(c.subtype);
    ComPtr<IAMStreamConfig> config;
    ASSERT_HRESULT_SUCCEEDED(FirstPin(g.camera.Get(), PINDIR_OUTPUT).As(&config));
    VideoType asked(1280, 720, 24, 400000);
    asked.info.bmiHeader.biCompression = c.compression;
    asked.info.bmiHeader.biBitCount = c.bits;
    asked.info.bmiHeader.biSizeImage = c.staleSize;
    asked.type.lSampleSize = c.staleSize;
    asked.type.subtype = c.subtype;
    ASSERT_EQ(config->SetFormat(&asked.type), S_OK);
    MarkedPreview preview(sizeof(BITMAPINFOHEADER));
    ASSERT_TRUE(preview.memory);
    ASSERT_TRUE(g.StreamDirect(3));
    g.control->Stop();
    for (long length : g.recorder.Lengths()) EXPECT_EQ(length, c.pictureBytes);
    const BITMAPINFOHEADER& shown = preview.memory->Header;
    EXPECT_EQ(shown.biWidth, 1280);
    EXPECT_EQ(shown.biHeight, 720);
    EXPECT_EQ(shown.biBitCount, 24);
    EXPECT_EQ(shown.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(shown.biSizeImage, 1280u * 720 * 3);
  }
}

// At a thousand seconds a frame the first sample is due after a thousand seconds: the
// camera fills it (the preview block shows it) and waits. Stopping must end that wait at
// once; were it a plain sleep, Stop would not return before the test's time limit.
TEST(Streaming, StopEndsTheWaitForAFrameThatIsNotYetDue) {
  CameraGraph g;
  ASSERT_TRUE(g.Ready());
  ComPtr<IAMStreamConfig> config;
  ASSERT_HRESULT_SUCCEEDED(FirstPin(g.camera.Get(), PINDIR_OUTPUT).As(&config));
  constexpr REFERENCE_TIME kThousandSeconds = 1000 * 10000000LL;
  VideoType slow(320, 240, 24, kThousandSeconds);
  ASSERT_EQ(config->SetFormat(&slow.type), S_OK);
  ASSERT_HRESULT_SUCCEEDED(g.ConnectDirect());
  MarkedPreview preview(sizeof(BITMAPINFOHEADER));
  ASSERT_TRUE(preview.memory);

  ASSERT_HRESULT_SUCCEEDED(g.Run());
  ASSERT_TRUE(preview.WaitForFrame()) << "the camera filled no sample";
  EXPECT_EQ(preview.memory->Header.biWidth, 320);

  EXPECT_EQ(g.control->Stop(), S_OK);
  // The waiting sample goes out after the stop, to filters that have stopped already; if
  // it reached the grabber at all, it is the only one and carries the first frame's stamps.
  const auto stamps = g.recorder.Stamps();
  EXPECT_LE(stamps.size(), 1u);
  for (const auto& stamp : stamps) {
    EXPECT_EQ(stamp.first, 0);
    EXPECT_EQ(stamp.second, kThousandSeconds);
  }
}

TEST(Streaming, ThroughTheCaptureGraphBuilderThePreviewBlockHoldsTypeAndPicture) {
  PointerWindow pointer(POINT{GetSystemMetrics(SM_CXSCREEN) / 3, GetSystemMetrics(SM_CYSCREEN) / 2});
  ASSERT_TRUE(pointer.WaitUntilShown()) << "the system reports no pointer over the test's window";
  CameraGraph g;
  ASSERT_TRUE(g.Ready());
  ComPtr<IAMStreamConfig> config;
  ASSERT_HRESULT_SUCCEEDED(FirstPin(g.camera.Get(), PINDIR_OUTPUT).As(&config));
  VideoType size(400, 300, 24, 333333);
  ASSERT_EQ(config->SetFormat(&size.type), S_OK);
  ASSERT_HRESULT_SUCCEEDED(g.ConnectWithBuilder());

  MarkedPreview marked(sizeof(BITMAPINFOHEADER) + 1000);
  ASSERT_TRUE(marked.memory);
  auto* preview = marked.memory;

  ASSERT_HRESULT_SUCCEEDED(g.Run());
  // Frames arrive in the preview block once the stream runs.
  marked.WaitForFrame();
  Sleep(300);
  g.control->Stop();

  AM_MEDIA_TYPE* current = nullptr;
  ASSERT_EQ(config->GetFormat(&current), S_OK);
  const BITMAPINFOHEADER header = Video(current)->bmiHeader;
  FreeType(current);
  EXPECT_EQ(header.biWidth, 400);
  EXPECT_EQ(std::memcmp(&preview->Header, &header, sizeof header), 0);

  bool pointerDrawn = false;
  const std::vector<BYTE> expected = ExpectedPicture(header, &pointerDrawn);
  EXPECT_TRUE(pointerDrawn) << "the system reported no pointer";
  size_t lit = 0;
  for (BYTE b : expected) lit += b != 0;
  EXPECT_GT(lit, 0u) << "the expected picture shows no pointer";
  ASSERT_EQ(expected.size(), 360000u);
  EXPECT_EQ(std::memcmp(preview->Pixels, expected.data(), expected.size()), 0);
}

}  // namespace
