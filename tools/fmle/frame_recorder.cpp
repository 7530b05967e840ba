#include "frame_recorder.h"

#include <cstring>
#include <new>

namespace vexlo::tools {

namespace {
// {6B0F8A52-3C1D-4E7A-9D34-5F2E1B7C9A10}: only used inside our own graphs.
const CLSID kRecorderClsid = {0x6b0f8a52, 0x3c1d, 0x4e7a,
                              {0x9d, 0x34, 0x5f, 0x2e, 0x1b, 0x7c, 0x9a, 0x10}};
}  // namespace

CFrameRecorderPin::CFrameRecorderPin(CFrameRecorder* filter, CCritSec* lock, HRESULT* phr)
    : CRenderedInputPin(filter, lock, phr, L"In"), m_recorder(filter) {}

HRESULT CFrameRecorderPin::CheckMediaType(const CMediaType* type) {
  if (*type->Type() != MEDIATYPE_Video || *type->FormatType() != FORMAT_VideoInfo ||
      type->FormatLength() < sizeof(VIDEOINFOHEADER))
    return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CFrameRecorderPin::Receive(IMediaSample* sample) {
  const HRESULT hr = CRenderedInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  m_recorder->Note(sample);
  return S_OK;
}

CFrameRecorder* CFrameRecorder::Create(long keepFrame, size_t expectedFrames) {
  HRESULT hr = S_OK;
  auto* recorder = new (std::nothrow) CFrameRecorder(keepFrame, expectedFrames, &hr);
  if (recorder && (FAILED(hr) || !recorder->m_pin)) {
    delete recorder;
    return nullptr;
  }
  return recorder;
}

CFrameRecorder::CFrameRecorder(long keepFrame, size_t expectedFrames, HRESULT* phr)
    : CBaseFilter(nullptr, &m_stateLock, kRecorderClsid), m_keepFrame(keepFrame) {
  m_records.reserve(expectedFrames);
  m_pin = new (std::nothrow) CFrameRecorderPin(this, &m_stateLock, phr);
}

CFrameRecorder::~CFrameRecorder() { delete m_pin; }

FrameRecord NoteSample(IMediaSample* sample, CBaseFilter* filter) {
  FrameRecord record;
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  record.arrivalCounter = counter.QuadPart;
  filter->StreamTime(record.arrivalStreamTime);
  record.hasTime = SUCCEEDED(sample->GetTime(&record.start, &record.stop));
  record.discontinuity = sample->IsDiscontinuity() == S_OK;
  record.bytes = sample->GetActualDataLength();
  return record;
}

void CFrameRecorder::Note(IMediaSample* sample) {
  const FrameRecord record = NoteSample(sample, this);
  CAutoLock lock(&m_recordLock);
  if (static_cast<long>(m_records.size()) == m_keepFrame) {
    BYTE* data = nullptr;
    if (SUCCEEDED(sample->GetPointer(&data)) && data && record.bytes > 0)
      m_kept.assign(data, data + record.bytes);
  }
  m_records.push_back(record);
}

std::vector<FrameRecord> CFrameRecorder::Records() {
  CAutoLock lock(&m_recordLock);
  return m_records;
}

std::vector<BYTE> CFrameRecorder::KeptFrame() {
  CAutoLock lock(&m_recordLock);
  return m_kept;
}

bool CFrameRecorder::ConnectedHeader(BITMAPINFOHEADER* header) {
  CAutoLock lock(&m_stateLock);
  const CMediaType& type = m_pin->CurrentMediaType();
  if (!m_pin->IsConnected() || type.FormatLength() < sizeof(VIDEOINFOHEADER)) return false;
  *header = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format())->bmiHeader;
  return true;
}

}  // namespace vexlo::tools
