// The streaming side of the framework in a real Wine graph: filter states and the streaming
// thread, time-stamped delivery, end of stream and errors reported to the graph, flow
// control, reconnection, and position requests passed upstream.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dshow_test_filters.h"

namespace {

const CMediaType kSmall = MakeRgb24Type(320, 240);
const CMediaType kLarge = MakeRgb24Type(640, 480);

// A source and a renderer connected in a graph.
class StreamingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g.graph);
    sourceObject = CTestSource::Create({kSmall, kLarge});
    source = sourceObject;
    rendererObject = CTestRenderer::Create();
    renderer = rendererObject;
    ASSERT_EQ(g.Add(source.Get(), L"source"), S_OK);
    ASSERT_EQ(g.Add(renderer.Get(), L"renderer"), S_OK);
    ASSERT_EQ(g.ConnectDirect(source.Get(), renderer.Get()), S_OK);
  }
  CTestStream* stream() { return sourceObject->Stream(); }
  CTestInputPin* input() { return rendererObject->Pin(); }

  TestGraph g;
  CTestSource* sourceObject = nullptr;
  ComPtr<IBaseFilter> source;
  CTestRenderer* rendererObject = nullptr;
  ComPtr<IBaseFilter> renderer;
};

TEST_F(StreamingTest, StateChangesStartAndEndTheStreamingThread) {
  struct Step {
    const char* action;
    FILTER_STATE state;
    bool threadRuns;
  };
  // Every transition the graph makes, including Run straight from Stopped.
  const Step steps[] = {{"pause", State_Paused, true},  {"run", State_Running, true},
                        {"pause", State_Paused, true},  {"stop", State_Stopped, false},
                        {"run", State_Running, true},   {"stop", State_Stopped, false},
                        {"stop", State_Stopped, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    const std::string action = step.action;
    const HRESULT hr = action == "run"     ? g.control->Run()
                       : action == "pause" ? g.control->Pause()
                                           : g.control->Stop();
    ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    EXPECT_EQ(g.State(), step.state);
    FILTER_STATE state;
    ASSERT_EQ(source->GetState(0, &state), S_OK);
    EXPECT_EQ(state, step.state);
    EXPECT_EQ(stream()->StreamingThreadRuns(), step.threadRuns);
  }
  // Two runs from Stopped: two threads, each started once and ended once.
  EXPECT_EQ(stream()->ThreadsCreated(), 2);
  EXPECT_EQ(stream()->ThreadsDestroyed(), 2);
  EXPECT_EQ(stream()->StartPlays(), 2);
}

TEST_F(StreamingTest, RunningDeliversTimeStampedSamples) {
  ComPtr<IReferenceClock> clock;
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(input()->WaitReceived(10));
  // The graph hands its clock to every filter.
  ASSERT_EQ(source->GetSyncSource(&clock), S_OK);
  EXPECT_TRUE(clock);
  REFERENCE_TIME streamTime = 0;
  EXPECT_EQ(sourceObject->StreamTime(streamTime), S_OK);
  ASSERT_EQ(g.control->Stop(), S_OK);

  const std::vector<REFERENCE_TIME> starts = input()->StartTimes();
  ASSERT_GE(starts.size(), 10u);
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], kTestFrameDuration * LONGLONG(i));
  EXPECT_EQ(stream()->Refused(), 0);
  EXPECT_EQ(stream()->Delivered(), input()->Received());
}

TEST_F(StreamingTest, EndOfStreamWhileRunningCompletesTheGraph) {
  stream()->SetFrameLimit(5);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  LONG_PTR result = -1;
  ASSERT_TRUE(WaitForGraphEvent(g.graph.Get(), EC_COMPLETE, 10000, &result));
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(input()->Received(), 5);
  EXPECT_EQ(input()->EndsOfStream(), 1);
}

TEST_F(StreamingTest, EndOfStreamWhilePausedCompletesOnRun) {
  stream()->SetFrameLimit(3);
  ASSERT_TRUE(SUCCEEDED(g.control->Pause()));
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (input()->EndsOfStream() == 0 && GetTickCount64() < deadline) Sleep(2);
  ASSERT_EQ(input()->EndsOfStream(), 1);
  EXPECT_FALSE(WaitForGraphEvent(g.graph.Get(), EC_COMPLETE, 0));
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  EXPECT_TRUE(WaitForGraphEvent(g.graph.Get(), EC_COMPLETE, 10000));
  EXPECT_EQ(input()->Received(), 3);
}

TEST_F(StreamingTest, FillBufferErrorAbortsTheStream) {
  stream()->FailFillBuffer(E_ABORT);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  LONG_PTR result = 0;
  ASSERT_TRUE(WaitForGraphEvent(g.graph.Get(), EC_ERRORABORT, 10000, &result));
  EXPECT_EQ(static_cast<HRESULT>(result), E_ABORT);
  EXPECT_EQ(input()->EndsOfStream(), 1);
  EXPECT_EQ(input()->Received(), 0);
  EXPECT_EQ(g.control->Stop(), S_OK);
  EXPECT_FALSE(stream()->StreamingThreadRuns());
}

TEST_F(StreamingTest, PeerThatRefusesEndsTheLoopUntilTheNextStart) {
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(input()->WaitReceived(2));
  // A flushing input pin refuses samples with S_FALSE: the loop stops delivering.
  ASSERT_EQ(input()->BeginFlush(), S_OK);
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (stream()->Refused() == 0 && GetTickCount64() < deadline) Sleep(2);
  EXPECT_EQ(stream()->Refused(), 1);
  EXPECT_EQ(stream()->LastRefusal(), S_FALSE);
  ASSERT_EQ(input()->EndFlush(), S_OK);
  ASSERT_EQ(g.control->Stop(), S_OK);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  const long before = stream()->Delivered();
  EXPECT_TRUE(stream()->WaitDelivered(before + 3));
}

TEST_F(StreamingTest, BlockingHoldsTheFlowUntilUnblocked) {
  ComPtr<IPinFlowControl> flow;
  ASSERT_EQ(stream()->QueryInterface(IID_IPinFlowControl,
                                     reinterpret_cast<void**>(flow.GetAddressOf())),
            S_OK);
  EXPECT_EQ(flow->Block(0, nullptr), S_FALSE);  // not blocked yet
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(stream()->WaitDelivered(3));

  // Synchronous: returns once the streaming thread has let go of the pin.
  ASSERT_EQ(flow->Block(AM_PIN_FLOW_CONTROL_BLOCK, nullptr), S_OK);
  EXPECT_TRUE(stream()->IsBlocked());
  EXPECT_EQ(flow->Block(AM_PIN_FLOW_CONTROL_BLOCK, nullptr),
            VFW_E_PIN_ALREADY_BLOCKED_ON_THIS_THREAD);
  CAMEvent done(true);
  EXPECT_EQ(flow->Block(0, done.Handle()), E_INVALIDARG);
  ASSERT_EQ(flow->Block(0, nullptr), S_OK);
  EXPECT_FALSE(stream()->IsBlocked());
  const long resumedFrom = stream()->Delivered();
  EXPECT_TRUE(stream()->WaitDelivered(resumedFrom + 3));

  // Asynchronous: the event tells when the block took hold.
  ASSERT_EQ(flow->Block(AM_PIN_FLOW_CONTROL_BLOCK, done.Handle()), S_OK);
  ASSERT_TRUE(done.Wait(10000));
  EXPECT_TRUE(stream()->IsBlocked());
  // Stopping while blocked releases the streaming thread.
  EXPECT_EQ(g.control->Stop(), S_OK);
  EXPECT_FALSE(stream()->StreamingThreadRuns());
  EXPECT_EQ(flow->Block(0, nullptr), S_OK);
}

TEST_F(StreamingTest, EachSampleIsPlannedFilledAwaitedAndDeliveredInTurn) {
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(stream()->WaitDelivered(5));
  ASSERT_EQ(g.control->Stop(), S_OK);
  EXPECT_EQ(stream()->Steps().substr(0, 20), "PFWDPFWDPFWDPFWDPFWD");
}

TEST_F(StreamingTest, StopEndsAWaitForASampleThatIsNotYetDue) {
  stream()->HoldUntilDueForever();
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(stream()->WaitHeld());
  // The first sample is filled and waits to be due; stopping ends the wait and the loop.
  // The sample still goes out, to a renderer that has stopped already and refuses it.
  EXPECT_EQ(g.control->Stop(), S_OK);
  EXPECT_FALSE(stream()->StreamingThreadRuns());
  EXPECT_EQ(stream()->Steps(), "PFWD");
  EXPECT_EQ(stream()->Refused(), 1);
  EXPECT_EQ(input()->Received(), 0);
  EXPECT_EQ(input()->EndsOfStream(), 0);
}

// The end of the stream reaches the peer while the streaming thread still uses the pin: a
// block asked for from another thread at that moment stays pending and takes hold only
// when the loop lets go of the pin, so nothing can slip in between the last sample and the
// end of the stream.
TEST_F(StreamingTest, EndOfStreamReachesThePeerWhileThePinIsStillInUse) {
  ComPtr<IPinFlowControl> flow;
  ASSERT_EQ(stream()->QueryInterface(IID_IPinFlowControl,
                                     reinterpret_cast<void**>(flow.GetAddressOf())),
            S_OK);
  CAMEvent blockTookHold(true);
  HRESULT blockResult = E_FAIL;
  bool heldAtEndOfStream = true;
  bool blockedAtEndOfStream = true;
  input()->OnEndOfStream([&] {
    std::thread other([&] {
      blockResult = flow->Block(AM_PIN_FLOW_CONTROL_BLOCK, blockTookHold.Handle());
    });
    other.join();
    heldAtEndOfStream = blockTookHold.Check();
    blockedAtEndOfStream = stream()->IsBlocked();
  });
  stream()->SetFrameLimit(3);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(WaitForGraphEvent(g.graph.Get(), EC_COMPLETE, 10000));
  EXPECT_EQ(input()->Received(), 3);
  EXPECT_EQ(input()->EndsOfStream(), 1);
  EXPECT_EQ(blockResult, S_OK);
  EXPECT_FALSE(heldAtEndOfStream) << "the pin was no longer in use at the end of the stream";
  EXPECT_FALSE(blockedAtEndOfStream);
  // The loop let go of the pin after the end of the stream: the block took hold then.
  EXPECT_TRUE(blockTookHold.Wait(10000));
  EXPECT_TRUE(stream()->IsBlocked());
  EXPECT_EQ(flow->Block(0, nullptr), S_OK);
  EXPECT_EQ(g.control->Stop(), S_OK);
}

TEST_F(StreamingTest, DynamicReconnectChangesTheConnectionType) {
  AM_MEDIA_TYPE type{};
  ASSERT_EQ(input()->ConnectionMediaType(&type), S_OK);
  EXPECT_TRUE(MediaTypesEqual(type, kSmall));
  FreeMediaType(type);

  ASSERT_EQ(stream()->DynamicReconnect(&kLarge), S_OK);
  ASSERT_TRUE(input()->IsConnected());
  ASSERT_EQ(input()->ConnectionMediaType(&type), S_OK);
  EXPECT_TRUE(MediaTypesEqual(type, kLarge));
  FreeMediaType(type);
  EXPECT_TRUE(stream()->CurrentMediaType() == kLarge);
  // The new connection streams.
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  EXPECT_TRUE(input()->WaitReceived(3));
}

TEST_F(StreamingTest, PositionRequestsPassUpstream) {
  stream()->SetDuration(3 * 10000000LL);
  // Straight to the renderer's pass-through, and through the graph, which asks renderers.
  ComPtr<IMediaSeeking> rendererSeeking;
  ASSERT_EQ(renderer->QueryInterface(IID_IMediaSeeking,
                                     reinterpret_cast<void**>(rendererSeeking.GetAddressOf())),
            S_OK);
  ComPtr<IMediaSeeking> graphSeeking;
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaSeeking,
                                    reinterpret_cast<void**>(graphSeeking.GetAddressOf())),
            S_OK);
  for (IMediaSeeking* seeking : {rendererSeeking.Get(), graphSeeking.Get()}) {
    LONGLONG duration = 0;
    ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 3 * 10000000LL);
  }
  GUID format{};
  EXPECT_EQ(rendererSeeking->GetTimeFormat(&format), S_OK);
  EXPECT_EQ(format, TIME_FORMAT_MEDIA_TIME);
  LONGLONG current = 0;
  EXPECT_EQ(rendererSeeking->GetCurrentPosition(&current), E_NOTIMPL);  // the source's answer
  // The source pin has no IMediaPosition: the pass-through says so.
  ComPtr<IMediaPosition> position;
  ASSERT_EQ(renderer->QueryInterface(IID_IMediaPosition,
                                     reinterpret_cast<void**>(position.GetAddressOf())),
            S_OK);
  REFTIME length = 0;
  EXPECT_EQ(position->get_Duration(&length), E_NOTIMPL);

  // Without a connection there is nobody to ask.
  ComPtr<IPin> in = FindPinByDirection(renderer.Get(), PINDIR_INPUT);
  ComPtr<IPin> out = FindPinByDirection(source.Get(), PINDIR_OUTPUT);
  ASSERT_EQ(g.graph->Disconnect(in.Get()), S_OK);
  ASSERT_EQ(g.graph->Disconnect(out.Get()), S_OK);
  LONGLONG duration = 0;
  EXPECT_EQ(rendererSeeking->GetDuration(&duration), E_NOTIMPL);
}

}  // namespace
