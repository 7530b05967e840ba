#pragma once
// CFrameTap: a pass-through filter that notes every sample (time stamps, arrival) and hands
// the same sample on to the filter downstream, untouched. The benchmark puts it in front of
// the null renderer, so the renderer under test stays the real one while the sample times
// become visible from outside the camera; the AVI recorder puts it in front of the AVI Mux.

#include <windows.h>
#include <dshow.h>

#include <vector>

#include "ds_base.h"
#include "frame_recorder.h"

namespace vexlo::tools {

class CFrameTap;

class CFrameTapInput : public CBaseInputPin {
 public:
  CFrameTapInput(CFrameTap* filter, CCritSec* lock, HRESULT* phr);
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT CompleteConnect(IPin* pin) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;

 private:
  CFrameTap* const m_tap;
};

class CFrameTapOutput : public CBaseOutputPin {
 public:
  CFrameTapOutput(CFrameTap* filter, CCritSec* lock, HRESULT* phr);
  // Offers and accepts only the input's connection type.
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* requested) override;
  // Always our own allocator: Wine 8's AVI Mux, asked for its allocator while it reconnects
  // its input (when its output connects), dereferences a null one.
  HRESULT DecideAllocator(IMemInputPin* peer, IMemAllocator** allocator) override;

 private:
  CFrameTap* const m_tap;
};

class CFrameTap : public CBaseFilter {
 public:
  // A new tap with reference count 0; null when out of memory.
  static CFrameTap* Create(size_t expectedFrames);
  ~CFrameTap() override;

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;

  std::vector<FrameRecord> Records();

 private:
  friend class CFrameTapInput;
  friend class CFrameTapOutput;
  explicit CFrameTap(size_t expectedFrames, HRESULT* phr);

  CCritSec m_stateLock;
  CCritSec m_recordLock;  // innermost
  CFrameTapInput* m_input = nullptr;
  CFrameTapOutput* m_output = nullptr;
  std::vector<FrameRecord> m_records;
};

}  // namespace vexlo::tools
