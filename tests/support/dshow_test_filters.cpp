#include "dshow_test_filters.h"

#include <mmreg.h>

#include <cstring>
#include <new>

namespace {

// Polls a counter until it reaches count or the time runs out.
template <class Counter>
bool WaitCount(const Counter& counter, long count, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (counter < count) {
    if (GetTickCount64() > deadline) return false;
    Sleep(2);
  }
  return true;
}

}  // namespace

CMediaType MakeRgb24Type(LONG width, LONG height) {
  CMediaType type(&MEDIATYPE_Video);
  type.SetSubtype(&MEDIASUBTYPE_RGB24);
  type.SetFormatType(&FORMAT_VideoInfo);
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  info->AvgTimePerFrame = kTestFrameDuration;
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 24;
  info->bmiHeader.biCompression = BI_RGB;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(((width * 3 + 3) & ~3) * height);
  type.SetSampleSize(info->bmiHeader.biSizeImage);
  return type;
}

CMediaType MakePcmType(DWORD samplesPerSecond, WORD channels) {
  CMediaType type(&MEDIATYPE_Audio);
  type.SetSubtype(&MEDIASUBTYPE_PCM);
  type.SetFormatType(&FORMAT_WaveFormatEx);
  auto* wave = reinterpret_cast<WAVEFORMATEX*>(type.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
  wave->wFormatTag = WAVE_FORMAT_PCM;
  wave->nChannels = channels;
  wave->nSamplesPerSec = samplesPerSecond;
  wave->wBitsPerSample = 16;
  wave->nBlockAlign = static_cast<WORD>(channels * 2);
  wave->nAvgBytesPerSec = samplesPerSecond * wave->nBlockAlign;
  type.SetSampleSize(wave->nBlockAlign);
  return type;
}

CMediaType MakeOpaqueType(const GUID& majorType) {
  CMediaType type(&majorType);
  type.SetVariableSize();
  return type;
}

CTestStream::CTestStream(HRESULT* phr, CTestSource* parent, std::vector<CMediaType> types)
    : CDynamicSourceStream(phr, parent, L"Out"), m_types(std::move(types)) {}

HRESULT STDMETHODCALLTYPE CTestStream::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
  if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  return CDynamicSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CTestStream::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position >= static_cast<int>(m_types.size())) return VFW_S_NO_MORE_ITEMS;
  return type->Set(m_types[static_cast<size_t>(position)]);
}

HRESULT CTestStream::DecideBufferSize(IMemAllocator* allocator,
                                      ALLOCATOR_PROPERTIES* requested) {
  if (requested->cBuffers < 2) requested->cBuffers = 2;
  const LONG needed = m_mt.GetSampleSize() > 1 ? static_cast<LONG>(m_mt.GetSampleSize()) : 4096;
  if (requested->cbBuffer < needed) requested->cbBuffer = needed;
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(requested, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < needed ? E_FAIL : S_OK;
}

void CTestStream::RecordStep(char step) {
  CAutoLock lock(&m_stepsLock);
  if (m_steps.size() < 64) m_steps += step;
}

std::string CTestStream::Steps() {
  CAutoLock lock(&m_stepsLock);
  return m_steps;
}

void CTestStream::PlanNextSample() { RecordStep('P'); }

void CTestStream::WaitUntilDue(IMediaSample*) {
  RecordStep('W');
  if (!m_holdUntilDue) return;
  m_held.Set();
  WaitForCommand(INFINITE);
}

HRESULT CTestStream::Deliver(IMediaSample* sample) {
  RecordStep('D');
  const HRESULT hr = CDynamicSourceStream::Deliver(sample);
  if (hr == S_OK) {
    ++m_delivered;
  } else {
    m_lastRefusal = hr;
    ++m_refused;
  }
  return hr;
}

HRESULT CTestStream::FillBuffer(IMediaSample* sample) {
  RecordStep('F');
  if (FAILED(m_fillError.load())) return m_fillError;
  const long limit = m_frameLimit;
  if (limit >= 0 && m_frame >= limit) return S_FALSE;
  BYTE* data = nullptr;
  HRESULT hr = sample->GetPointer(&data);
  if (FAILED(hr)) return hr;
  const long size = sample->GetSize();
  std::memset(data, m_frame & 0xFF, static_cast<size_t>(size));
  sample->SetActualDataLength(size);
  REFERENCE_TIME start = m_frame * kTestFrameDuration;
  REFERENCE_TIME end = start + kTestFrameDuration;
  sample->SetTime(&start, &end);
  sample->SetSyncPoint(TRUE);
  ++m_frame;
  return S_OK;
}

HRESULT CTestStream::OnThreadCreate() {
  ++m_threadsCreated;
  return S_OK;
}

HRESULT CTestStream::OnThreadDestroy() {
  ++m_threadsDestroyed;
  return S_OK;
}

HRESULT CTestStream::OnThreadStartPlay() {
  m_frame = 0;
  ++m_startPlays;
  return S_OK;
}

bool CTestStream::WaitDelivered(long count, DWORD timeoutMs) const {
  return WaitCount(m_delivered, count, timeoutMs);
}

HRESULT STDMETHODCALLTYPE CTestStream::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CTestStream::Get(REFGUID set, DWORD id, void*, DWORD, void* data,
                                           DWORD size, DWORD* returned) {
  return GetPinCategoryProperty(set, id, data, size, returned, PIN_CATEGORY_CAPTURE);
}

HRESULT STDMETHODCALLTYPE CTestStream::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  return QueryPinCategorySupport(set, id, support);
}

HRESULT STDMETHODCALLTYPE CTestStream::GetCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  *capabilities = AM_SEEKING_CanGetDuration | AM_SEEKING_CanGetStopPos;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CTestStream::CheckCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  const DWORD wanted = *capabilities;
  *capabilities &= AM_SEEKING_CanGetDuration | AM_SEEKING_CanGetStopPos;
  return *capabilities == wanted ? S_OK : (*capabilities ? S_FALSE : E_FAIL);
}
HRESULT STDMETHODCALLTYPE CTestStream::IsFormatSupported(const GUID* format) {
  return format && *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE CTestStream::QueryPreferredFormat(GUID* format) {
  return GetTimeFormat(format);
}
HRESULT STDMETHODCALLTYPE CTestStream::GetTimeFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CTestStream::IsUsingTimeFormat(const GUID* format) {
  return IsFormatSupported(format);
}
HRESULT STDMETHODCALLTYPE CTestStream::SetTimeFormat(const GUID* format) {
  return IsFormatSupported(format) == S_OK ? S_OK : E_INVALIDARG;
}
HRESULT STDMETHODCALLTYPE CTestStream::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  *duration = m_duration;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CTestStream::GetStopPosition(LONGLONG* stop) {
  return GetDuration(stop);
}
HRESULT STDMETHODCALLTYPE CTestStream::GetCurrentPosition(LONGLONG*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CTestStream::ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG,
                                                         const GUID*) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CTestStream::SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CTestStream::GetPositions(LONGLONG*, LONGLONG*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CTestStream::GetAvailable(LONGLONG*, LONGLONG*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CTestStream::SetRate(double rate) {
  return rate == 1.0 ? S_OK : E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CTestStream::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = 1.0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CTestStream::GetPreroll(LONGLONG* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}

// {6B1C49A0-2D47-4B6E-9E7C-1F0B7D2C4A01}: the test source's class, registered nowhere.
static const CLSID kTestSourceClsid = {
    0x6b1c49a0, 0x2d47, 0x4b6e, {0x9e, 0x7c, 0x1f, 0x0b, 0x7d, 0x2c, 0x4a, 0x01}};

CTestSource::CTestSource(HRESULT* phr, std::vector<CMediaType> types)
    : CDynamicSource(nullptr, kTestSourceClsid, phr) {
  CAutoLock lock(&m_cStateLock);
  m_stream = new (std::nothrow) CTestStream(phr, this, std::move(types));
}

CTestSource* CTestSource::Create(std::vector<CMediaType> types) {
  HRESULT hr = S_OK;
  auto* source = new CTestSource(&hr, std::move(types));
  if (FAILED(hr) || !source->m_stream) {
    delete source;
    return nullptr;
  }
  return source;
}

CTestInputPin::CTestInputPin(CTestRenderer* filter, CCritSec* lock, HRESULT* phr)
    : CRenderedInputPin(filter, lock, phr, L"In") {}

HRESULT CTestInputPin::CheckMediaType(const CMediaType* type) {
  if (!m_accept) return S_OK;
  return m_accept(*type) ? S_OK : S_FALSE;
}

HRESULT CTestInputPin::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position >= static_cast<int>(m_preferred.size())) return VFW_S_NO_MORE_ITEMS;
  return type->Set(m_preferred[static_cast<size_t>(position)]);
}

HRESULT STDMETHODCALLTYPE CTestInputPin::Receive(IMediaSample* sample) {
  const HRESULT hr = CRenderedInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME end = 0;
  if (SUCCEEDED(sample->GetTime(&start, &end))) {
    CAutoLock lock(&m_timesLock);
    m_startTimes.push_back(start);
  }
  ++m_received;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestInputPin::EndOfStream() {
  if (m_endOfStreamProbe) m_endOfStreamProbe();
  ++m_endsOfStream;
  return CRenderedInputPin::EndOfStream();
}

bool CTestInputPin::WaitReceived(long count, DWORD timeoutMs) const {
  return WaitCount(m_received, count, timeoutMs);
}

std::vector<REFERENCE_TIME> CTestInputPin::StartTimes() {
  CAutoLock lock(&m_timesLock);
  return m_startTimes;
}

// {6B1C49A0-2D47-4B6E-9E7C-1F0B7D2C4A02}
static const CLSID kTestRendererClsid = {
    0x6b1c49a0, 0x2d47, 0x4b6e, {0x9e, 0x7c, 0x1f, 0x0b, 0x7d, 0x2c, 0x4a, 0x02}};

CTestRenderer::CTestRenderer() : CBaseFilter(nullptr, &m_stateLock, kTestRendererClsid) {}

CTestRenderer::~CTestRenderer() {
  delete m_position;
  delete m_pin;
}

HRESULT STDMETHODCALLTYPE CTestRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IMediaSeeking || riid == IID_IMediaPosition)
    return m_position->NonDelegatingQueryInterface(riid, ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CTestRenderer* CTestRenderer::Create(std::function<bool(const CMediaType&)> accept,
                                     std::vector<CMediaType> preferred) {
  auto* renderer = new CTestRenderer();
  HRESULT hr = S_OK;
  renderer->m_pin = new CTestInputPin(renderer, &renderer->m_stateLock, &hr);
  renderer->m_pin->m_accept = std::move(accept);
  renderer->m_pin->m_preferred = std::move(preferred);
  // Position requests go upstream, as with any renderer; the graph counts the renderers
  // that answer them when it waits for the end of all streams.
  renderer->m_position = new CPosPassThru(renderer->GetOwner(), &hr, renderer->m_pin);
  return renderer;
}

ComPtr<IPin> FindPinByDirection(IBaseFilter* filter, PIN_DIRECTION direction) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(&pins))) return nullptr;
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    PIN_DIRECTION pinDirection;
    if (SUCCEEDED(pin->QueryDirection(&pinDirection)) && pinDirection == direction) return pin;
  }
  return nullptr;
}

bool WaitForGraphEvent(IUnknown* graph, long code, DWORD timeoutMs, LONG_PTR* param1) {
  ComPtr<IMediaEvent> events;
  if (FAILED(graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(events.GetAddressOf()))))
    return false;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now > deadline) return false;
    long eventCode = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    const HRESULT hr = events->GetEvent(&eventCode, &p1, &p2, static_cast<long>(deadline - now));
    if (hr == E_ABORT) {
      // Wine may report an empty queue before the time is up.
      Sleep(2);
      continue;
    }
    if (hr != S_OK) return false;
    events->FreeEventParams(eventCode, p1, p2);
    if (eventCode == code) {
      if (param1) *param1 = p1;
      return true;
    }
  }
}

TestGraph::TestGraph() {
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                   reinterpret_cast<void**>(graph.GetAddressOf()));
  if (graph)
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(control.GetAddressOf()));
}

TestGraph::~TestGraph() {
  if (control) control->Stop();
}

HRESULT TestGraph::Add(IBaseFilter* filter, const wchar_t* name) {
  return graph->AddFilter(filter, name);
}

HRESULT TestGraph::ConnectDirect(IBaseFilter* from, IBaseFilter* to, const AM_MEDIA_TYPE* type) {
  ComPtr<IPin> out = FindPinByDirection(from, PINDIR_OUTPUT);
  ComPtr<IPin> in = FindPinByDirection(to, PINDIR_INPUT);
  if (!out || !in) return E_FAIL;
  return graph->ConnectDirect(out.Get(), in.Get(), type);
}

FILTER_STATE TestGraph::State() {
  OAFilterState state = State_Stopped;
  control->GetState(5000, &state);
  return static_cast<FILTER_STATE>(state);
}
