#include "push_source.h"

#include <new>

#include "composer.h"
#include "filter_ids.h"
#include "vcs_rules.h"
#include "zelt.h"

namespace vcam {

// --- Filter ---------------------------------------------------------------------------------

CUnknown* CPushSourceVcs::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* filter = new (std::nothrow) CPushSourceVcs(outer, phr);
  if (phr) *phr = filter ? S_OK : E_OUTOFMEMORY;
  return filter;
}

CPushSourceVcs::CPushSourceVcs(LPUNKNOWN outer, HRESULT* phr)
    : CDynamicSource(outer, vexlo::kVirtualCamClsid, phr) {
  CAutoLock lock(&m_cStateLock);
  // Registers itself with this filter, which deletes it.
  new (std::nothrow) CPushPinVcs(phr, this);
}

CPushSourceVcs::~CPushSourceVcs() = default;

// --- Pin: construction and media types ----------------------------------------------------

CPushPinVcs::CPushPinVcs(HRESULT* phr, CPushSourceVcs* parent)
    : CDynamicSourceStream(phr, parent, L"Out"),
      m_owner(parent),
      m_timing(FillTimingRingFromEnvironment()) {
  Composer::Instance().Start();
  CMediaType initial;
  if (SUCCEEDED(GetMediaType(kDefaultPosition, &initial))) CPushPinVcs::SetMediaType(&initial);
}

CPushPinVcs::~CPushPinVcs() = default;

HRESULT STDMETHODCALLTYPE CPushPinVcs::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
  if (riid == IID_IAMStreamConfig)
    return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
  if (riid == IID_IAMPushSource) return GetInterface(static_cast<IAMPushSource*>(this), ppv);
  return CDynamicSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CPushPinVcs::GetMediaType(int position, CMediaType* type) {
  if (!type) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  if (position > kOfferedSizes) return VFW_S_NO_MORE_ITEMS;
  if (position == 0) {
    CAutoLock lock(m_lock);
    return type->Set(m_mt);
  }
  AM_MEDIA_TYPE offered;
  const HRESULT hr = MakeOfferedType(position, offered);
  if (FAILED(hr)) return hr;
  type->InitMediaType();
  *static_cast<AM_MEDIA_TYPE*>(type) = offered;  // the type takes the format block over
  return S_OK;
}

HRESULT CPushPinVcs::CheckMediaType(const CMediaType* type) {
  if (!type) return E_POINTER;
  CAutoLock lock(m_lock);
  return MediaTypesEqual(*type, m_mt) ? S_OK : E_INVALIDARG;
}

HRESULT CPushPinVcs::SetMediaType(const CMediaType* type) {
  CAutoLock lock(m_lock);
  const HRESULT valid = ValidateFormat(type);
  if (FAILED(valid)) return valid;
  const HRESULT hr = CDynamicSourceStream::SetMediaType(type);
  if (FAILED(hr)) return hr;
  const VIDEOINFOHEADER* info = VideoInfoOf(type);
  std::lock_guard<std::mutex> formatLock(m_formatLock);
  m_format.header = info->bmiHeader;
  m_format.avgTimePerFrame = info->AvgTimePerFrame;
  return S_OK;
}

CPushPinVcs::FormatSnapshot CPushPinVcs::CurrentFormat() {
  std::lock_guard<std::mutex> lock(m_formatLock);
  return m_format;
}

HRESULT CPushPinVcs::DecideBufferSize(IMemAllocator* allocator,
                                      ALLOCATOR_PROPERTIES* requested) {
  if (!allocator || !requested) return E_POINTER;
  CAutoLock lock(m_lock);
  const BITMAPINFOHEADER header = CurrentFormat().header;
  // One buffer is all the camera needs, but Wine's Smart Tee (the capture graph builder puts
  // it behind us) then waits forever in its first Receive: measured, with two it streams.
  requested->cBuffers = 2;
  requested->cbBuffer = static_cast<long>(header.biSizeImage);
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(requested, &actual);
  if (FAILED(hr)) return hr;
  if (static_cast<DWORD>(actual.cbBuffer) < header.biSizeImage) return E_FAIL;
  Composer::Instance().SetUpCanvas(header);
  return S_OK;
}

}  // namespace vcam
