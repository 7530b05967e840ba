#pragma once
// The virtual camera filter, CPushSourceVcs, and its one output pin, CPushPinVcs.
//
// The pin offers the encoder's 24-bit RGB types, then the usual sizes in RGB24, RGB32, YUY2,
// NV12 and I420 at 30, 25 and 60 frames per second (output_formats.h). It connects only with
// its current type, which a client changes through IAMStreamConfig::SetFormat before it
// connects; a new pin starts with the output size the studio chose. Its streaming loop
// stamps every sample with frame times of the current rate, skips frames after a stall, and
// fills each sample with the picture the composer draws.

#include <windows.h>
#include <dshow.h>

#include <mutex>
#include <optional>

#include "ds_base.h"
#include "fill_timing.h"
#include "output_formats.h"
#include "stream_timing.h"

namespace vcam {

class CPushSourceVcs;

class CPushPinVcs : public CDynamicSourceStream,
                    public IAMStreamConfig,
                    public IKsPropertySet,
                    public IAMPushSource {
 public:
  CPushPinVcs(HRESULT* phr, CPushSourceVcs* parent);
  ~CPushPinVcs() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // Media types
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT SetMediaType(const CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* requested) override;

  // IQualityControl
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter*, Quality) override { return E_NOTIMPL; }

  // IAMStreamConfig
  HRESULT STDMETHODCALLTYPE SetFormat(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetFormat(AM_MEDIA_TYPE** type) override;
  HRESULT STDMETHODCALLTYPE GetNumberOfCapabilities(int* count, int* size) override;
  HRESULT STDMETHODCALLTYPE GetStreamCaps(int index, AM_MEDIA_TYPE** type,
                                          BYTE* caps) override;

  // IKsPropertySet
  HRESULT STDMETHODCALLTYPE Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize,
                                void* data, DWORD size) override;
  HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize,
                                void* data, DWORD size, DWORD* returned) override;
  HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

  // IAMLatency, IAMPushSource
  HRESULT STDMETHODCALLTYPE GetLatency(REFERENCE_TIME* latency) override;
  HRESULT STDMETHODCALLTYPE GetPushSourceFlags(ULONG* flags) override;
  HRESULT STDMETHODCALLTYPE SetPushSourceFlags(ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStreamOffset(REFERENCE_TIME offset) override;
  HRESULT STDMETHODCALLTYPE GetStreamOffset(REFERENCE_TIME* offset) override;
  HRESULT STDMETHODCALLTYPE GetMaxStreamOffset(REFERENCE_TIME* max) override;
  HRESULT STDMETHODCALLTYPE SetMaxStreamOffset(REFERENCE_TIME) override { return S_OK; }

 protected:
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT OnThreadCreate() override { return S_OK; }
  // Takes the graph's clock (else the system clock) and the loop's start reading, and the
  // frame duration of the current rate.
  HRESULT OnThreadStartPlay() override;
  // Chooses the next frame's time slot, skipping the frames a stall missed.
  void PlanNextSample() override;
  // Waits until the planned slot is due; a command ends the wait at once.
  void WaitUntilDue(IMediaSample* sample) override;

 private:
  // What the streaming thread needs of the current type, copied under m_formatLock whenever
  // the type changes, so that it never reads a format block another thread replaces.
  struct FormatSnapshot {
    BITMAPINFOHEADER header{};
    REFERENCE_TIME avgTimePerFrame = 0;
  };
  FormatSnapshot CurrentFormat();
  // TYPE as the camera keeps it once accepted: its image and sample sizes computed from
  // width, height and format (the client's are never trusted), its subtype the header's.
  // ValidateFormat's error for a type the camera cannot serve.
  static HRESULT AcceptedType(const CMediaType* type, CMediaType* accepted);
  // The type of a position from 1 on; VFW_S_NO_MORE_ITEMS beyond the last.
  HRESULT OfferedType(int position, CMediaType* type) const;
  HRESULT FillPicture(IMediaSample* sample);
  // Writes every free buffer of the allocator once (up to a bound), before the clock starts.
  void TouchSampleBuffers();
  HRESULT TimedFillPicture(IMediaSample* sample);
  // Time since the base time (the loop's start, or the stream time when that lies near it);
  // remembers the base time for the pacing of the same sample.
  REFERENCE_TIME ElapsedSinceBase();

  REFERENCE_TIME NominalFrameDuration = 333333;
  // The studio's chosen output size, read once when the pin is made.
  const std::optional<PictureSize> m_studioSize;
  std::mutex m_pinLock;       // the choice of the reference clock
  CPushSourceVcs* const m_owner;    // not counted
  ComPtr<IReferenceClock> ReferenceClock;
  uint32_t FrameNumber = 0;
  REFERENCE_TIME StreamOffset = 0;
  double FramesPerSecond = 0;

  // The streaming thread's own: set when the loop starts and for each sample.
  PacingClock m_pacingClock;
  REFERENCE_TIME m_loopStart = 0;
  REFERENCE_TIME m_frameDuration = 0;
  REFERENCE_TIME m_base = 0;
  FrameSlot m_slot{};

  std::mutex m_formatLock;
  FormatSnapshot m_format;
  FillTimingRing* const m_timing;   // null unless a benchmark asked for the figures
};

class CPushSourceVcs : public CDynamicSource {
 public:
  // Makes the output pin of FILTER, which registers itself with it (the filter deletes it);
  // null when it could not be made. It may report an error through PHR.
  using PinMaker = CDynamicSourceStream* (*)(HRESULT* phr, CPushSourceVcs* filter);

  // The factory's creation function (aggregation allowed): the filter with its output pin,
  // or null and the error in *PHR.
  static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  // The same with the pin made by MAKEPIN: a filter is handed out only when it was made
  // whole, with its pin; otherwise it is deleted and *PHR says why.
  static CUnknown* CreateWithPin(LPUNKNOWN outer, HRESULT* phr, PinMaker makePin);
  ~CPushSourceVcs() override;

 private:
  CPushSourceVcs(LPUNKNOWN outer, HRESULT* phr, PinMaker makePin);
};

}  // namespace vcam
