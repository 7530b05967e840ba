#include "push_source.h"

#include <new>

#include "composer.h"
#include "filter_ids.h"
#include "settings_registry.h"
#include "vcs_rules.h"
#include "zelt.h"

namespace vcam {

// --- Filter ---------------------------------------------------------------------------------

namespace {

CDynamicSourceStream* MakeOutputPin(HRESULT* phr, CPushSourceVcs* filter) {
  return new (std::nothrow) CPushPinVcs(phr, filter);
}

}  // namespace

CUnknown* CPushSourceVcs::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateWithPin(outer, phr, &MakeOutputPin);
}

CUnknown* CPushSourceVcs::CreateWithPin(LPUNKNOWN outer, HRESULT* phr, PinMaker makePin) {
  HRESULT hr = S_OK;
  auto* filter = new (std::nothrow) CPushSourceVcs(outer, &hr, makePin);
  if (!filter) hr = E_OUTOFMEMORY;
  // A capture program must never get a camera without its output pin.
  if (filter && FAILED(hr)) {
    delete filter;
    filter = nullptr;
  }
  if (phr) *phr = hr;
  return filter;
}

CPushSourceVcs::CPushSourceVcs(LPUNKNOWN outer, HRESULT* phr, PinMaker makePin)
    : CDynamicSource(outer, vexlo::kVirtualCamClsid, phr) {
  if (FAILED(*phr)) return;
  CAutoLock lock(&m_cStateLock);
  CDynamicSourceStream* pin = makePin(phr, this);
  if (!pin) {
    if (SUCCEEDED(*phr)) *phr = E_OUTOFMEMORY;
  } else if (GetPinCount() == 0) {
    delete pin;  // made, but it could not register itself (and said so): nobody else owns it
    if (SUCCEEDED(*phr)) *phr = E_OUTOFMEMORY;
  }
}

namespace {
// The probes took 3 to 4 s on a heavily loaded machine.
constexpr DWORD kProbesWaitOnReleaseMs = 10000;
}  // namespace

// The last filter of a client going is the last point at which the client's process is known
// to be about to end: the Direct3D probes it started finish first.
CPushSourceVcs::~CPushSourceVcs() { Composer::Instance().WaitForProbes(kProbesWaitOnReleaseMs); }

// --- Pin: construction and media types ----------------------------------------------------

namespace {

std::optional<PictureSize> ReadStudioOutputSize() {
  constexpr DWORD kNone = 0xFFFFFFFF;
  return StudioOutputSize(
      vexlo::settings::ReadDword(vexlo::settings::kOutputResolutionSetting, kNone));
}

}  // namespace

CPushPinVcs::CPushPinVcs(HRESULT* phr, CPushSourceVcs* parent)
    : CDynamicSourceStream(phr, parent, L"Out"),
      m_studioSize(ReadStudioOutputSize()),
      m_owner(parent),
      m_timing(FillTimingRingFromEnvironment()) {
  Composer::Instance().Start();
  // A client that connects without SetFormat gets the studio's output size.
  OfferedFormat initial;
  initial.size = m_studioSize.value_or(kFallbackOutputSize);
  initial.format = PixelFormat::Rgb24;
  initial.frameDuration = kDefaultFrameDuration;
  AM_MEDIA_TYPE made;
  if (SUCCEEDED(MakeVideoType(VideoInfoFor(initial), made))) {
    CMediaType type;
    *static_cast<AM_MEDIA_TYPE*>(&type) = made;  // the type takes the format block over
    CPushPinVcs::SetMediaType(&type);
  }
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
  if (position == 0) {
    CAutoLock lock(m_lock);
    return type->Set(m_mt);
  }
  return OfferedType(position, type);
}

HRESULT CPushPinVcs::OfferedType(int position, CMediaType* type) const {
  AM_MEDIA_TYPE offered;
  HRESULT hr = S_OK;
  if (position <= kEncoderSizes) {
    hr = MakeOfferedType(position, offered);
  } else if (const std::optional<OfferedFormat> format = OfferedFormatAt(position, m_studioSize)) {
    hr = MakeVideoType(VideoInfoFor(*format), offered);
  } else {
    return VFW_S_NO_MORE_ITEMS;
  }
  if (FAILED(hr)) return hr;
  type->InitMediaType();
  *static_cast<AM_MEDIA_TYPE*>(type) = offered;  // the type takes the format block over
  return S_OK;
}

HRESULT CPushPinVcs::CheckMediaType(const CMediaType* type) {
  if (!type) return E_POINTER;
  // A client may connect with the very type it set, its stale biSizeImage included: that is
  // the current type as the camera keeps it.
  CMediaType accepted;
  if (FAILED(AcceptedType(type, &accepted))) return E_INVALIDARG;
  CAutoLock lock(m_lock);
  return MediaTypesEqual(accepted, m_mt) ? S_OK : E_INVALIDARG;
}

HRESULT CPushPinVcs::AcceptedType(const CMediaType* type, CMediaType* accepted) {
  const HRESULT valid = ValidateFormat(type);
  if (FAILED(valid)) return valid;
  if (FAILED(accepted->Set(*type)) || !accepted->pbFormat) return E_OUTOFMEMORY;
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(accepted->pbFormat);
  info->bmiHeader = NormalizedHeader(info->bmiHeader);
  accepted->subtype = SubtypeOf(*PixelFormatOf(info->bmiHeader));
  accepted->bFixedSizeSamples = TRUE;
  accepted->bTemporalCompression = FALSE;
  accepted->lSampleSize = info->bmiHeader.biSizeImage;
  return S_OK;
}

HRESULT CPushPinVcs::SetMediaType(const CMediaType* type) {
  CAutoLock lock(m_lock);
  CMediaType accepted;
  const HRESULT valid = AcceptedType(type, &accepted);
  if (FAILED(valid)) return valid;
  const HRESULT hr = CDynamicSourceStream::SetMediaType(&accepted);
  if (FAILED(hr)) return hr;
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(accepted.pbFormat);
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
  Composer::Instance().SetUpCanvas(CanvasHeaderFor(header));
  return S_OK;
}

}  // namespace vcam
