#pragma once
// Shared by the virtual camera's tests: the filter created straight from the module's class
// factory (no registration needed), its output pin, and a few type helpers.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <string>

#include "child_process.h"
#include "filter_ids.h"

using Microsoft::WRL::ComPtr;

namespace vcamtest {

inline constexpr CLSID kVcamClsid = vexlo::kVirtualCamClsid;

inline std::wstring ModulePath(const wchar_t* file) {
  return vexlo::test::ProgramDirectory() + L"\\" + file;
}

// Creates a filter of clsid from the class factory of a module in the bin folder; the
// module stays loaded.
inline ComPtr<IBaseFilter> CreateFromModule(const wchar_t* file, REFCLSID clsid) {
  HMODULE module = LoadLibraryW(ModulePath(file).c_str());
  if (!module) return nullptr;
  using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  if (!get) return nullptr;
  ComPtr<IClassFactory> factory;
  if (FAILED(get(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf()))))
    return nullptr;
  ComPtr<IBaseFilter> filter;
  factory->CreateInstance(nullptr, IID_IBaseFilter,
                          reinterpret_cast<void**>(filter.GetAddressOf()));
  return filter;
}

inline ComPtr<IBaseFilter> CreateVcam() { return CreateFromModule(L"zelt_vcs.ax", kVcamClsid); }

inline ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(&pins))) return nullptr;
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    PIN_DIRECTION d;
    if (SUCCEEDED(pin->QueryDirection(&d)) && d == direction) return pin;
  }
  return nullptr;
}

inline void FreeType(AM_MEDIA_TYPE* type) {
  if (!type) return;
  if (type->pbFormat) CoTaskMemFree(type->pbFormat);
  if (type->pUnk) type->pUnk->Release();
  CoTaskMemFree(type);
}

inline const VIDEOINFOHEADER* Video(const AM_MEDIA_TYPE* type) {
  return reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
}

// A 24-bit (or other) RGB VIDEOINFOHEADER type on the stack; the block lives in the object.
struct VideoType {
  VideoType(LONG width, LONG height, WORD bits, REFERENCE_TIME frame) {
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = ((width * bits / 8 + 3) & ~3) * height;
    info.AvgTimePerFrame = frame;
    type.majortype = MEDIATYPE_Video;
    type.subtype = bits == 24 ? MEDIASUBTYPE_RGB24 : MEDIASUBTYPE_RGB32;
    type.bFixedSizeSamples = TRUE;
    type.lSampleSize = info.bmiHeader.biSizeImage;
    type.formattype = FORMAT_VideoInfo;
    type.cbFormat = sizeof info;
    type.pbFormat = reinterpret_cast<BYTE*>(&info);
  }
  VideoType(const VideoType&) = delete;
  VIDEOINFOHEADER info{};
  AM_MEDIA_TYPE type{};
};

}  // namespace vcamtest
