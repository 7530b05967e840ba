// CPushPinVcs's side of the streaming thread: the clock, the time slot and pacing of each
// sample, and the filling of each sample with the composed picture. The framework's loop
// calls these in turn: OnThreadStartPlay once, then PlanNextSample, FillBuffer and
// WaitUntilDue for every sample.

#include <algorithm>
#include <cstring>

#include "composer.h"
#include "output_formats.h"
#include "push_source.h"

namespace vcam {

HRESULT CPushPinVcs::OnThreadStartPlay() {
  const REFERENCE_TIME avgTimePerFrame = CurrentFormat().avgTimePerFrame;
  FramesPerSecond = WholeFramesPerSecond(avgTimePerFrame);
  // 10,000,000 / FramesPerSecond, truncated; below one frame a second the format's own
  // duration.
  m_frameDuration = StampFrameDuration(avgTimePerFrame);
  HRESULT hr = S_OK;
  {
    std::lock_guard<std::mutex> lock(m_pinLock);
    FrameNumber = 0;
    StreamOffset = 0;
    ReferenceClock.Reset();
    if (SUCCEEDED(m_owner->GetSyncSource(ReferenceClock.GetAddressOf())) && ReferenceClock) {
      OutputDebugStringW(L"Streaming: Use graph clock.");
    } else {
      OutputDebugStringW(L"Streaming: Use system clock.");
      hr = CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, IID_IReferenceClock,
                            OutSlot(ReferenceClock.ReleaseAndGetAddressOf()));
    }
  }
  // The first frame's one-time work (a layer's scaled copy or capture bitmap, the first
  // touch of the canvas and the preview) would make it late enough to skip the next ones:
  // done before the loop takes its start time.
  Composer::Instance().WarmUp(CanvasHeaderFor(CurrentFormat().header));
  TouchSampleBuffers();
  if (m_timing) StartThreadCpu(*m_timing);
  m_pacingClock = PacingClock(ReferenceClock.Get());
  m_loopStart = m_pacingClock.Read();
  return hr;
}

void CPushPinVcs::TouchSampleBuffers() {
  // The first write into a fresh sample buffer pays for its pages (a whole frame's worth):
  // enough to make the stream's first frames late. The buffers are written before their
  // first frame instead; none is delivered, and all go back to the allocator at the end.
  // Held like a delivery: a reconnection cannot swap the allocator meanwhile.
  if (StartUsingOutputPin() != S_OK) return;
  struct PinInUse {
    CPushPinVcs* pin;
    ~PinInUse() { pin->StopUsingOutputPin(); }
  } inUse{this};
  IMemAllocator* allocator = Allocator();
  ALLOCATOR_PROPERTIES properties{};
  if (!allocator || FAILED(allocator->GetProperties(&properties))) return;
  constexpr long kMostBuffers = 8;
  ComPtr<IMediaSample> held[kMostBuffers];
  const long count = std::min(properties.cBuffers, kMostBuffers);
  for (long i = 0; i < count; ++i) {
    // Never waits: a buffer that is not free stays as it is.
    if (allocator->GetBuffer(held[i].GetAddressOf(), nullptr, nullptr, AM_GBF_NOWAIT) != S_OK ||
        !held[i])
      return;
    BYTE* bytes = nullptr;
    const long size = held[i]->GetSize();
    if (SUCCEEDED(held[i]->GetPointer(&bytes)) && bytes && size > 0)
      std::memset(bytes, 0, static_cast<size_t>(size));
  }
}

REFERENCE_TIME CPushPinVcs::ElapsedSinceBase() {
  REFERENCE_TIME streamTime = 0;
  m_owner->StreamTime(streamTime);
  m_base = ChooseBaseTime(m_loopStart, streamTime);
  return m_pacingClock.Read() - m_base;
}

void CPushPinVcs::PlanNextSample() {
  // The frame number moves on even when no buffer comes for this slot.
  m_slot = NextFrameSlot(FrameNumber, m_frameDuration, ElapsedSinceBase());
  FrameNumber = m_slot.nextFrameNumber;
}

void CPushPinVcs::WaitUntilDue(IMediaSample*) {
  // Waiting for a command instead of sleeping lets a stop end the wait at once.
  const DWORD waitMs = PacingWaitMs(m_slot.end, m_pacingClock.Read() - m_base);
  if (waitMs > 0) WaitForCommand(waitMs);
}

HRESULT CPushPinVcs::FillBuffer(IMediaSample* sample) {
  const HRESULT filled = m_timing ? TimedFillPicture(sample) : FillPicture(sample);
  REFERENCE_TIME start = m_slot.start;
  REFERENCE_TIME end = m_slot.end;
  sample->SetTime(&start, &end);
  return filled;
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

// Every sample is one whole picture, whatever the allocator gave beyond it.
void FinishSample(IMediaSample* sample, DWORD pictureBytes) {
  sample->SetActualDataLength(static_cast<long>(pictureBytes));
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
  Composer::Instance().ComposeInto(buffer, bytes, header);
  QueryPerformanceCounter(&composeEnd);
  FinishSample(sample, bytes);
  QueryPerformanceCounter(&after);
  const int64_t frame = RecordFillTicks(*m_timing, after.QuadPart - before.QuadPart,
                                        composeEnd.QuadPart - composeStart.QuadPart);
  RecordThreadCpu(*m_timing, frame, after.QuadPart);
  return S_OK;
}

HRESULT CPushPinVcs::FillPicture(IMediaSample* sample) {
  const BITMAPINFOHEADER header = CurrentFormat().header;
  BYTE* buffer = nullptr;
  DWORD bytes = 0;
  if (!SampleTarget(sample, header, &buffer, &bytes)) return E_POINTER;
  Composer::Instance().ComposeInto(buffer, bytes, header);
  FinishSample(sample, bytes);
  return S_OK;
}

}  // namespace vcam
