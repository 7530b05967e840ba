#pragma once
// CFrameRecorder: a renderer with one video input pin that notes every sample it receives
// (time stamps, arrival time, size) and keeps a copy of one chosen frame. The encoder
// stand-in records with it, and the benchmark uses it as a timing renderer.

#include <windows.h>
#include <dshow.h>

#include <vector>

#include "ds_base.h"

namespace vexlo::tools {

struct FrameRecord {
  REFERENCE_TIME start = 0;       // sample start time (stream time), if hasTime
  REFERENCE_TIME stop = 0;
  bool hasTime = false;
  bool discontinuity = false;
  LONGLONG arrivalCounter = 0;    // performance counter at Receive
  REFERENCE_TIME arrivalStreamTime = 0;  // the filter's stream time at Receive
  long bytes = 0;                 // actual data length
};

// The record of one sample arriving now at a pin of filter (whose stream time is noted).
FrameRecord NoteSample(IMediaSample* sample, CBaseFilter* filter);

class CFrameRecorder;

class CFrameRecorderPin : public CRenderedInputPin {
 public:
  CFrameRecorderPin(CFrameRecorder* filter, CCritSec* lock, HRESULT* phr);

  // Video in a VIDEOINFOHEADER only: the records and the kept frame describe pictures.
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;

 private:
  CFrameRecorder* const m_recorder;
};

class CFrameRecorder : public CBaseFilter {
 public:
  // A new recorder with reference count 0 that keeps a copy of frame number keepFrame
  // (counted from 0 in arrival order; -1 keeps none). Null when out of memory.
  static CFrameRecorder* Create(long keepFrame, size_t expectedFrames);
  ~CFrameRecorder() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? m_pin : nullptr; }

  std::vector<FrameRecord> Records();
  // The kept frame's bytes (empty when it never came) and the connection's picture header.
  std::vector<BYTE> KeptFrame();
  bool ConnectedHeader(BITMAPINFOHEADER* header);

 private:
  friend class CFrameRecorderPin;
  CFrameRecorder(long keepFrame, size_t expectedFrames, HRESULT* phr);
  void Note(IMediaSample* sample);

  CCritSec m_stateLock;
  CCritSec m_recordLock;  // innermost: the records and the kept frame
  CFrameRecorderPin* m_pin = nullptr;
  const long m_keepFrame;
  std::vector<FrameRecord> m_records;
  std::vector<BYTE> m_kept;
};

}  // namespace vexlo::tools
