// CPushPinVcs's streaming thread: the clock, the loop that stamps and paces the samples,
// and the filling of each sample with the composed picture.

#include "composer.h"
#include "push_source.h"
#include "stream_timing.h"

namespace vcam {

HRESULT CPushPinVcs::OnThreadStartPlay() {
  CScopedLock lock(m_pinLock);
  FrameNumber = 0;
  StreamOffset = 0;
  if (ReferenceClock) {
    ReferenceClock->Release();
    ReferenceClock = nullptr;
  }
  IReferenceClock* graphClock = nullptr;
  if (SUCCEEDED(m_owner->GetSyncSource(&graphClock)) && graphClock) {
    ReferenceClock = graphClock;
    OutputDebugStringW(L"Streaming: Use graph clock.");
    return S_OK;
  }
  OutputDebugStringW(L"Streaming: Use system clock.");
  return CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IReferenceClock, reinterpret_cast<void**>(&ReferenceClock));
}

HRESULT CPushPinVcs::DoBufferProcessingLoop() {
  const REFERENCE_TIME avgTimePerFrame = CurrentFormat().avgTimePerFrame;
  FramesPerSecond = WholeFramesPerSecond(avgTimePerFrame);
  // 10,000,000 / FramesPerSecond, truncated; below one frame a second the format's own
  // duration.
  const REFERENCE_TIME frameDuration = StampFrameDuration(avgTimePerFrame);
  FormatChanged = false;
  OnThreadStartPlay();
  PacingClock clock(ReferenceClock);
  const REFERENCE_TIME loopStart = clock.Read();

  for (;;) {
    StreamCommand command;
    while (!CheckCommand(&command)) {
      HRESULT hr = StartUsingOutputPin();
      if (hr == VFW_E_STATE_CHANGED) return S_FALSE;  // blocked, then stopped: CMD_STOP follows
      if (FAILED(hr)) {
        FatalError(hr);
        return hr;
      }
      if (ReconnectRequested()) {
        ClearReconnectRequest();
        hr = DynamicReconnect(nullptr);
        if (FAILED(hr)) {
          StopUsingOutputPin();
          FatalError(hr);
          return hr;
        }
        FormatChanged = true;
      }

      REFERENCE_TIME streamTime = 0;
      m_owner->StreamTime(streamTime);
      const REFERENCE_TIME base = ChooseBaseTime(loopStart, streamTime);
      const FrameSlot slot = NextFrameSlot(FrameNumber, frameDuration, clock.Read() - base);
      FrameNumber = slot.nextFrameNumber;

      IMediaSample* sample = nullptr;
      hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
      if (FAILED(hr) || !sample) {
        Sleep(1);
        StopUsingOutputPin();
        continue;
      }
      if (FormatChanged) {
        sample->SetDiscontinuity(TRUE);
        FormatChanged = false;
      }
      const HRESULT filled = FillBuffer(sample);
      REFERENCE_TIME start = slot.start;
      REFERENCE_TIME end = slot.end;
      sample->SetTime(&start, &end);

      // Waiting on the command event instead of sleeping lets a stop end the wait at once.
      const DWORD waitMs = PacingWaitMs(slot.end, clock.Read() - base);
      if (waitMs > 0) WaitForSingleObject(GetRequestHandle(), waitMs);

      if (filled == S_OK) {
        hr = Deliver(sample);
        sample->Release();
        StopUsingOutputPin();
        if (hr != S_OK) return S_OK;  // the peer refused it: wait for the next command
        continue;
      }
      sample->Release();
      StopUsingOutputPin();
      if (filled == S_FALSE) {
        DeliverEndOfStream();
        return S_OK;
      }
      FatalError(filled);
      return filled;
    }
    if (command == CMD_STOP || command == CMD_EXIT) return S_FALSE;  // the thread answers
    Reply(command == CMD_PAUSE || command == CMD_RUN ? S_OK : static_cast<DWORD>(E_UNEXPECTED));
  }
}

HRESULT CPushPinVcs::FillBuffer(IMediaSample* sample) {
  if (!m_timing) return FillPicture(sample);
  return TimedFillPicture(sample);
}

namespace {

// Where a sample's picture goes: its memory, at most the format's image size.
bool SampleTarget(IMediaSample* sample, const BITMAPINFOHEADER& header, BYTE** buffer,
                  DWORD* bytes) {
  *buffer = nullptr;
  if (FAILED(sample->GetPointer(buffer)) || !*buffer) return false;
  const long size = sample->GetSize();
  *bytes = size > 0 ? static_cast<DWORD>(size) : 0;
  if (header.biSizeImage < *bytes) *bytes = header.biSizeImage;
  return true;
}

void FinishSample(IMediaSample* sample, const BITMAPINFOHEADER& header, const BYTE* buffer,
                  DWORD bytes) {
  Composer::Instance().WritePreview(header, buffer, bytes);
  sample->SetSyncPoint(TRUE);
}

}  // namespace

// The same steps as FillPicture, with the clock read around the whole and around the
// composing, for the benchmark's ring.
HRESULT CPushPinVcs::TimedFillPicture(IMediaSample* sample) {
  LARGE_INTEGER before{}, composeStart{}, composeEnd{}, after{};
  QueryPerformanceCounter(&before);
  const BITMAPINFOHEADER header = CurrentFormat().header;
  BYTE* buffer = nullptr;
  DWORD bytes = 0;
  if (!SampleTarget(sample, header, &buffer, &bytes)) return E_POINTER;
  QueryPerformanceCounter(&composeStart);
  Composer::Instance().ComposeInto(buffer, bytes);
  QueryPerformanceCounter(&composeEnd);
  FinishSample(sample, header, buffer, bytes);
  QueryPerformanceCounter(&after);
  RecordFillTicks(*m_timing, after.QuadPart - before.QuadPart,
                  composeEnd.QuadPart - composeStart.QuadPart);
  return S_OK;
}

HRESULT CPushPinVcs::FillPicture(IMediaSample* sample) {
  const BITMAPINFOHEADER header = CurrentFormat().header;
  BYTE* buffer = nullptr;
  DWORD bytes = 0;
  if (!SampleTarget(sample, header, &buffer, &bytes)) return E_POINTER;
  Composer::Instance().ComposeInto(buffer, bytes);
  FinishSample(sample, header, buffer, bytes);
  return S_OK;
}

}  // namespace vcam
