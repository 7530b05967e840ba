#pragma once
// Small filters built on the framework, for tests: a push source with one output pin that
// offers a list of media types and delivers numbered, time-stamped samples, and a renderer
// with one input pin that counts what it receives.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "com_environment.h"
#include "ds_base.h"

using Microsoft::WRL::ComPtr;

// 100 ns units per sample of the test source (25 per second).
constexpr REFERENCE_TIME kTestFrameDuration = 400000;

// A video type: RGB24 VIDEOINFOHEADER of the given size.
CMediaType MakeRgb24Type(LONG width, LONG height);
// An audio type: PCM WAVEFORMATEX, 16 bits.
CMediaType MakePcmType(DWORD samplesPerSecond, WORD channels);
// A type of an unknown kind with no format block.
CMediaType MakeOpaqueType(const GUID& majorType);

class CTestSource;

// The pin also answers IMediaSeeking with a fixed duration, as a file source would.
class CTestStream : public CDynamicSourceStream, public IKsPropertySet, public IMediaSeeking {
 public:
  CTestStream(HRESULT* phr, CTestSource* parent, std::vector<CMediaType> types);

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* requested) override;
  HRESULT Deliver(IMediaSample* sample) override;

  // IKsPropertySet: the pin category is PIN_CATEGORY_CAPTURE.
  HRESULT STDMETHODCALLTYPE Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize,
                                void* data, DWORD size) override;
  HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize,
                                void* data, DWORD size, DWORD* returned) override;
  HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

  // IMediaSeeking: media time only; the duration and the stop position can be read.
  HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override;
  HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* capabilities) override;
  HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* format) override;
  HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override;
  HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* current) override;
  HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat,
                                              LONGLONG source, const GUID* sourceFormat) override;
  HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                         DWORD stopFlags) override;
  HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT STDMETHODCALLTYPE SetRate(double rate) override;
  HRESULT STDMETHODCALLTYPE GetRate(double* rate) override;
  HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG* preroll) override;

  void SetDuration(REFERENCE_TIME duration) { m_duration = duration; }

  // After this many samples FillBuffer ends the stream (S_FALSE); -1: never.
  void SetFrameLimit(long limit) { m_frameLimit = limit; }
  // Makes FillBuffer fail with hr from now on.
  void FailFillBuffer(HRESULT hr) { m_fillError = hr; }
  // Waits until count samples have been delivered successfully; false after timeoutMs.
  bool WaitDelivered(long count, DWORD timeoutMs = 10000) const;
  // From now on WaitUntilDue waits for the next command to the streaming thread, as a paced
  // source waits for a sample due far ahead.
  void HoldUntilDueForever() { m_holdUntilDue = true; }
  // Waits until the loop is held in WaitUntilDue; false after timeoutMs.
  bool WaitHeld(DWORD timeoutMs = 10000) { return m_held.Wait(timeoutMs); }
  // The loop's calls of this stream's steps in order, at most the first 64: P for
  // PlanNextSample, F for FillBuffer, W for WaitUntilDue, D for Deliver.
  std::string Steps();

  long Delivered() const { return m_delivered; }
  long Refused() const { return m_refused; }
  HRESULT LastRefusal() const { return m_lastRefusal; }
  long ThreadsCreated() const { return m_threadsCreated; }
  long ThreadsDestroyed() const { return m_threadsDestroyed; }
  long StartPlays() const { return m_startPlays; }
  bool StreamingThreadRuns() const { return ThreadExists(); }

 protected:
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT OnThreadCreate() override;
  HRESULT OnThreadDestroy() override;
  HRESULT OnThreadStartPlay() override;
  void PlanNextSample() override;
  void WaitUntilDue(IMediaSample* sample) override;

 private:
  void RecordStep(char step);

  std::vector<CMediaType> m_types;
  CCritSec m_stepsLock;
  std::string m_steps;
  std::atomic<bool> m_holdUntilDue{false};
  CAMEvent m_held{true};
  long m_frame = 0;
  std::atomic<long> m_frameLimit{-1};
  std::atomic<HRESULT> m_fillError{S_OK};
  std::atomic<long> m_delivered{0};
  std::atomic<long> m_refused{0};
  std::atomic<HRESULT> m_lastRefusal{S_OK};
  std::atomic<long> m_threadsCreated{0};
  std::atomic<long> m_threadsDestroyed{0};
  std::atomic<long> m_startPlays{0};
  REFERENCE_TIME m_duration = 10000000;
};

class CTestSource : public CDynamicSource {
 public:
  // A new source with one pin "Out" offering types; reference count 0.
  static CTestSource* Create(std::vector<CMediaType> types);
  CTestStream* Stream() { return m_stream; }

 private:
  CTestSource(HRESULT* phr, std::vector<CMediaType> types);
  CTestStream* m_stream = nullptr;
};

class CTestRenderer;

class CTestInputPin : public CRenderedInputPin {
 public:
  CTestInputPin(CTestRenderer* filter, CCritSec* lock, HRESULT* phr);

  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;

  bool WaitReceived(long count, DWORD timeoutMs = 10000) const;
  // Runs probe on the upstream thread when the end of the stream arrives, before the pin
  // takes it.
  void OnEndOfStream(std::function<void()> probe) { m_endOfStreamProbe = std::move(probe); }
  long Received() const { return m_received; }
  long EndsOfStream() const { return m_endsOfStream; }
  // Time stamps of every sample received, in order.
  std::vector<REFERENCE_TIME> StartTimes();

 private:
  friend class CTestRenderer;
  std::function<bool(const CMediaType&)> m_accept;
  std::function<void()> m_endOfStreamProbe;
  std::vector<CMediaType> m_preferred;
  std::atomic<long> m_received{0};
  std::atomic<long> m_endsOfStream{0};
  CCritSec m_timesLock;
  std::vector<REFERENCE_TIME> m_startTimes;
};

// Also answers IMediaSeeking and IMediaPosition through an aggregated CPosPassThru.
class CTestRenderer : public CBaseFilter {
 public:
  // accept: which types the pin takes (all when empty); preferred: the types the pin offers.
  static CTestRenderer* Create(std::function<bool(const CMediaType&)> accept = {},
                               std::vector<CMediaType> preferred = {});
  ~CTestRenderer() override;

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? m_pin : nullptr; }
  CTestInputPin* Pin() { return m_pin; }

 private:
  CTestRenderer();
  CCritSec m_stateLock;
  CTestInputPin* m_pin = nullptr;
  CPosPassThru* m_position = nullptr;
};

using vexlo::test::ComEnvironment;

// The first pin of a filter with the given direction.
ComPtr<IPin> FindPinByDirection(IBaseFilter* filter, PIN_DIRECTION direction);
// Waits for an event code from the graph (IMediaEvent); false after timeoutMs.
bool WaitForGraphEvent(IUnknown* graph, long code, DWORD timeoutMs, LONG_PTR* param1 = nullptr);

// A Wine filter graph for one test; stopped again when it goes.
struct TestGraph {
  TestGraph();
  ~TestGraph();
  // Adds a filter under a name.
  HRESULT Add(IBaseFilter* filter, const wchar_t* name);
  // Connects the first output pin of from to the first input pin of to, without
  // intermediate filters.
  HRESULT ConnectDirect(IBaseFilter* from, IBaseFilter* to, const AM_MEDIA_TYPE* type = nullptr);
  // The graph's state after a state change settled.
  FILTER_STATE State();

  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
};
