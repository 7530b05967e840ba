#pragma once
// IEnumPins over a CBaseFilter's pins and IEnumMediaTypes over a CBasePin's GetMediaType.
// Both hold their filter alive and remember the version of what they enumerate: once the
// pins or the types change, Next and Skip answer VFW_E_ENUM_OUT_OF_SYNC until Reset.

#include <windows.h>
#include <dshow.h>

#include "ds_unknown.h"

class CBaseFilter;
class CBasePin;

class CEnumPins : public CUnknown, public IEnumPins {
 public:
  // Starts at the beginning, or at the position of toCopy.
  CEnumPins(CBaseFilter* filter, const CEnumPins* toCopy);
  ~CEnumPins() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** clone) override;

 private:
  const ComPtr<CBaseFilter> m_filter;
  int m_position = 0;
  LONG m_version;
};

class CEnumMediaTypes : public CUnknown, public IEnumMediaTypes {
 public:
  CEnumMediaTypes(CBasePin* pin, const CEnumMediaTypes* toCopy);
  ~CEnumMediaTypes() override;

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // Each type is a new task-memory AM_MEDIA_TYPE for the caller to DeleteMediaType.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** clone) override;

 private:
  const ComPtr<CBasePin> m_pin;
  int m_position = 0;
  LONG m_version;
};
