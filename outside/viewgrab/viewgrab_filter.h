#pragma once
// The camera capture filter: a renderer with one input pin that takes a webcam's
// uncompressed video and publishes every frame (camera_publisher.h).

#include <windows.h>
#include <dshow.h>

#include <optional>

#include "camera_format.h"
#include "ds_base.h"
#include "filter_ids.h"

inline constexpr CLSID CLSID_Viewgrab = vexlo::kCameraCaptureClsid;

class CViewgrabInputPin : public CRenderedInputPin {
 public:
  CViewgrabInputPin(CBaseFilter* filter, CCritSec* stateLock, CCritSec* receiveLock,
                    HRESULT* phr);

  // S_OK for the types DescribeInput takes.
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT SetMediaType(const CMediaType* type) override;
  HRESULT BreakConnect() override;

  // Publishes the sample; a type attached to it (a format change on the fly) applies from
  // this sample on. A sample shorter than its format is dropped.
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_FALSE; }

 private:
  CCritSec* const m_receiveLock;
  std::optional<viewgrab::InputFormat> m_format;  // guarded by m_receiveLock
};

class CViewgrab : public CBaseFilter {
 public:
  static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

 private:
  CViewgrab(LPUNKNOWN outer, HRESULT* phr);

  CCritSec m_stateLock;
  CCritSec m_receiveLock;  // Receive and EndOfStream; taken inside the state lock only
  CViewgrabInputPin m_pin;
};
