#include "frame_tap.h"

#include <new>

namespace vexlo::tools {

namespace {
// {9A4C2E61-7D3B-4F15-A8E2-6C0B5D1F3E97}: only used inside our own graphs.
const CLSID kFrameTapClsid = {0x9a4c2e61, 0x7d3b, 0x4f15,
                              {0xa8, 0xe2, 0x6c, 0x0b, 0x5d, 0x1f, 0x3e, 0x97}};
}  // namespace

CFrameTapInput::CFrameTapInput(CFrameTap* filter, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin(filter, lock, phr, L"In"), m_tap(filter) {}

HRESULT CFrameTapInput::CheckMediaType(const CMediaType* type) {
  return *type->Type() == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CFrameTapInput::CompleteConnect(IPin* pin) {
  m_tap->IncrementPinVersion();  // the output's offered type has changed
  return CBaseInputPin::CompleteConnect(pin);
}

HRESULT STDMETHODCALLTYPE CFrameTapInput::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  const FrameRecord record = NoteSample(sample, m_tap);
  {
    CAutoLock lock(&m_tap->m_recordLock);
    m_tap->m_records.push_back(record);
  }
  // The same sample goes on: the renderer downstream does not care whose allocator it is.
  if (!m_tap->m_output->IsConnected()) return S_OK;
  return m_tap->m_output->Deliver(sample);
}

HRESULT STDMETHODCALLTYPE CFrameTapInput::EndOfStream() {
  return m_tap->m_output->IsConnected() ? m_tap->m_output->DeliverEndOfStream() : S_OK;
}

CFrameTapOutput::CFrameTapOutput(CFrameTap* filter, CCritSec* lock, HRESULT* phr)
    : CBaseOutputPin(filter, lock, phr, L"Out"), m_tap(filter) {}

HRESULT CFrameTapOutput::CheckMediaType(const CMediaType* type) {
  if (!m_tap->m_input->IsConnected()) return VFW_E_NOT_CONNECTED;
  return *type == m_tap->m_input->CurrentMediaType() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CFrameTapOutput::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0 || !m_tap->m_input->IsConnected()) return VFW_S_NO_MORE_ITEMS;
  return type->Set(m_tap->m_input->CurrentMediaType());
}

HRESULT CFrameTapOutput::DecideBufferSize(IMemAllocator* allocator,
                                          ALLOCATOR_PROPERTIES* requested) {
  // Unused for delivery (the upstream samples pass through), but the connection wants one.
  if (requested->cBuffers < 1) requested->cBuffers = 1;
  if (requested->cbBuffer < 1) requested->cbBuffer = 1;
  ALLOCATOR_PROPERTIES actual;
  return allocator->SetProperties(requested, &actual);
}

HRESULT CFrameTapOutput::DecideAllocator(IMemInputPin* peer, IMemAllocator** allocator) {
  *allocator = nullptr;
  HRESULT hr = InitAllocator(allocator);
  if (FAILED(hr)) return hr;
  ALLOCATOR_PROPERTIES requested{};
  peer->GetAllocatorRequirements(&requested);
  if (requested.cbAlign < 1) requested.cbAlign = 1;
  if (FAILED(hr = DecideBufferSize(*allocator, &requested)) ||
      FAILED(hr = peer->NotifyAllocator(*allocator, FALSE))) {
    (*allocator)->Release();
    *allocator = nullptr;
  }
  return hr;
}

CFrameTap* CFrameTap::Create(size_t expectedFrames) {
  HRESULT hr = S_OK;
  auto* tap = new (std::nothrow) CFrameTap(expectedFrames, &hr);
  if (tap && (FAILED(hr) || !tap->m_input || !tap->m_output)) {
    delete tap;
    return nullptr;
  }
  return tap;
}

CFrameTap::CFrameTap(size_t expectedFrames, HRESULT* phr)
    : CBaseFilter(nullptr, &m_stateLock, kFrameTapClsid) {
  m_records.reserve(expectedFrames);
  m_input = new (std::nothrow) CFrameTapInput(this, &m_stateLock, phr);
  m_output = new (std::nothrow) CFrameTapOutput(this, &m_stateLock, phr);
}

CFrameTap::~CFrameTap() {
  delete m_input;
  delete m_output;
}

CBasePin* CFrameTap::GetPin(int n) {
  if (n == 0) return m_input;
  if (n == 1) return m_output;
  return nullptr;
}

std::vector<FrameRecord> CFrameTap::Records() {
  CAutoLock lock(&m_recordLock);
  return m_records;
}

}  // namespace vexlo::tools
