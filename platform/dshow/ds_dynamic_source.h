#pragma once
// CDynamicSource: a source filter whose output pins (CDynamicSourceStream) each run a
// streaming thread.
//
// Streaming-thread commands (CAMThread requests): when the filter pauses from Stopped, a
// pin's Active starts the thread and sends CMD_INIT (OnThreadCreate) and CMD_PAUSE; the
// thread acknowledges CMD_PAUSE/CMD_RUN and runs DoBufferProcessingLoop, which produces
// samples with FillBuffer until a command arrives. The loop is the same for every source; a
// source that paces itself plans each sample's time in PlanNextSample and waits for it in
// WaitUntilDue (with WaitForCommand, so that a stop ends the wait at once). When the filter
// stops, Inactive first
// decommits the allocator and releases a blocked StartUsingOutputPin, so the loop cannot
// hang in GetBuffer, then sends CMD_STOP, which ends the loop, and CMD_EXIT, which ends the
// thread (OnThreadDestroy). Stop holds the state lock meanwhile: the streaming thread must
// not take it.

#include "ds_dynamic_output_pin.h"
#include "ds_filter.h"
#include "ds_thread.h"

class CDynamicSourceStream;

class CDynamicSource : public CBaseFilter {
 public:
  CDynamicSource(LPUNKNOWN outer, REFCLSID clsid, HRESULT* phr);
  // Stops streaming and deletes the pins that are still there.
  ~CDynamicSource() override;

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;

  // Called by CDynamicSourceStream's constructor and destructor.
  HRESULT AddPin(CDynamicSourceStream* pin);
  HRESULT RemovePin(CDynamicSourceStream* pin);
  // The number of the pin, or -1.
  int FindPinNumber(IPin* pin);

 protected:
  CCritSec m_cStateLock;  // the filter's state lock
  CDynamicSourceStream** m_paStreams = nullptr;
  int m_iPins = 0;
};

class CDynamicSourceStream : public CAMThread, public CDynamicOutputPin {
 public:
  enum StreamCommand : DWORD { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };

  // Adds itself to parent, which deletes it when it is destroyed itself.
  CDynamicSourceStream(HRESULT* phr, CDynamicSource* parent, LPCWSTR pinName);
  ~CDynamicSourceStream() override;

  HRESULT Active() override;
  HRESULT Inactive() override;
  // Accepts exactly the types that GetMediaType offers.
  HRESULT CheckMediaType(const CMediaType* type) override;

  // Asks the streaming loop to reconnect the pin (DynamicReconnect with no type) before it
  // fills the next sample.
  void OutputPinNeedsToBeReconnected() { m_reconnect = true; }

 protected:
  // Fills one sample: S_OK delivers it, S_FALSE ends the stream (end of stream is sent),
  // an error ends streaming with FatalError.
  virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
  virtual HRESULT OnThreadCreate() { return S_OK; }
  virtual HRESULT OnThreadDestroy() { return S_OK; }
  // Called by DoBufferProcessingLoop before the first sample.
  virtual HRESULT OnThreadStartPlay() { return S_OK; }
  // Called once a round, while the pin is in use and before a buffer is taken (also when no
  // buffer comes): a paced source chooses the next sample's time slot here.
  virtual void PlanNextSample() {}
  // Called with a sample that FillBuffer filled, just before it is delivered: a paced source
  // waits here until the sample is due.
  virtual void WaitUntilDue(IMediaSample*) {}
  // Waits at most milliseconds for a command to the streaming thread (a stop, say); true
  // when one is pending. The command stays pending for the loop.
  bool WaitForCommand(DWORD milliseconds);

  // Produces samples until a command arrives; answers CMD_PAUSE and CMD_RUN and goes on,
  // leaves CMD_STOP and CMD_EXIT pending for the thread and returns S_FALSE then. Returns
  // S_OK when the stream ended or the peer refused a sample, an error after FatalError.
  // Each round: StartUsingOutputPin, a requested reconnection, PlanNextSample, an empty
  // sample (marked as a discontinuity after a reconnection), FillBuffer, WaitUntilDue,
  // delivery, StopUsingOutputPin. The end of the stream goes downstream while the pin is
  // still in use, so no block or reconnection slips in between the last sample and it.
  HRESULT DoBufferProcessingLoop();

  // End of stream downstream and EC_ERRORABORT with hr to the graph.
  void FatalError(HRESULT hr);

  HRESULT SendCommand(StreamCommand command) {
    return static_cast<HRESULT>(CallWorker(command));
  }
  StreamCommand GetCommand() { return static_cast<StreamCommand>(GetRequest()); }
  bool CheckCommand(StreamCommand* command);
  bool ReconnectRequested() const { return m_reconnect; }
  void ClearReconnectRequest() { m_reconnect = false; }

  DWORD ThreadProc() override;

  CDynamicSource* const m_parent;

 private:
  volatile bool m_reconnect = false;
};
