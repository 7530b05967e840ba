// CPushPinVcs towards capture applications: stream configuration, the pin category and the
// push-source interface of a live source.

#include <cstring>

#include "output_formats.h"
#include "push_source.h"
#include "vcs_rules.h"
#include "zelt.h"

namespace vcam {

namespace {

constexpr REFERENCE_TIME kMaxStreamOffset = 315360000000000;  // 365 days

}  // namespace

// --- IAMStreamConfig ------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CPushPinVcs::SetFormat(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  // The studio's keep-alive worker reads the last format asked for, accepted or not, with
  // the image size of its width, height and format (the client's own may be stale).
  if (const VIDEOINFOHEADER* info = VideoInfoOf(type)) {
    sg_Shared.OutputWidth = info->bmiHeader.biWidth;
    sg_Shared.OutputHeight = info->bmiHeader.biHeight;
    sg_Shared.OutputImageSize = static_cast<int32_t>(NormalizedHeader(info->bmiHeader).biSizeImage);
  }
  const CMediaType requested(*type);
  const HRESULT hr = SetMediaType(&requested);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::GetFormat(AM_MEDIA_TYPE** type) {
  if (!type) return E_POINTER;
  CAutoLock lock(m_lock);
  *type = CreateMediaType(&m_mt);
  return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::GetNumberOfCapabilities(int* count, int* size) {
  if (!count || !size) return E_POINTER;
  // One capability for each position GetMediaType answers, the current type's included.
  *count = LastOfferedPosition(m_studioSize) + 1;
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::GetStreamCaps(int index, AM_MEDIA_TYPE** type,
                                                     BYTE* caps) {
  if (!type || !caps) return E_POINTER;
  if (index < 0) return E_INVALIDARG;
  if (index > LastOfferedPosition(m_studioSize)) return S_FALSE;
  CMediaType chosen;
  HRESULT hr = GetMediaType(index, &chosen);
  if (hr != S_OK) return FAILED(hr) ? hr : E_UNEXPECTED;
  const VIDEOINFOHEADER* info = VideoInfoOf(&chosen);
  if (!info) return E_UNEXPECTED;
  *type = CreateMediaType(&chosen);
  if (!*type) return E_OUTOFMEMORY;
  const VIDEO_STREAM_CONFIG_CAPS filled = StreamCapsFor(info->bmiHeader);
  std::memcpy(caps, &filled, sizeof filled);
  return S_OK;
}

// --- IKsPropertySet -------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CPushPinVcs::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::Get(REFGUID set, DWORD id, void*, DWORD, void* data,
                                           DWORD size, DWORD* returned) {
  return GetPinCategoryProperty(set, id, data, size, returned, PIN_CATEGORY_CAPTURE);
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  return QueryPinCategorySupport(set, id, support);
}

// --- IAMLatency, IAMPushSource --------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CPushPinVcs::GetLatency(REFERENCE_TIME* latency) {
  if (!latency) return E_POINTER;
  *latency = LatencyFor(NominalFrameDuration);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::GetPushSourceFlags(ULONG* flags) {
  if (!flags) return E_POINTER;
  *flags = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::SetStreamOffset(REFERENCE_TIME offset) {
  StreamOffset = offset;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::GetStreamOffset(REFERENCE_TIME* offset) {
  if (!offset) return E_POINTER;
  *offset = StreamOffset;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPushPinVcs::GetMaxStreamOffset(REFERENCE_TIME* max) {
  if (!max) return E_POINTER;
  *max = kMaxStreamOffset;
  return S_OK;
}

}  // namespace vcam
