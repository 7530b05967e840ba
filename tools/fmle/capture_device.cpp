#include "capture_device.h"

#include <cstdio>

namespace vexlo::tools {

namespace {

// The friendly name of one device moniker, or an empty string.
std::wstring FriendlyName(IMoniker* moniker) {
  ComPtr<IPropertyBag> bag;
  if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                    reinterpret_cast<void**>(bag.GetAddressOf()))))
    return {};
  VARIANT value;
  VariantInit(&value);
  std::wstring name;
  if (SUCCEEDED(bag->Read(L"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR &&
      value.bstrVal)
    name = value.bstrVal;
  VariantClear(&value);
  return name;
}

// Calls visit for every video input device moniker until it returns true.
template <class Visit>
HRESULT ForEachVideoInputDevice(Visit visit) {
  ComPtr<ICreateDevEnum> devices;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICreateDevEnum, reinterpret_cast<void**>(devices.GetAddressOf()));
  if (FAILED(hr)) return hr;
  ComPtr<IEnumMoniker> monikers;
  hr = devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.GetAddressOf(), 0);
  if (hr != S_OK) return VFW_E_NOT_FOUND;  // S_FALSE: the category is empty
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    if (visit(moniker.Get())) return S_OK;
  }
  return VFW_E_NOT_FOUND;
}

}  // namespace

std::vector<std::wstring> ListVideoInputDevices() {
  std::vector<std::wstring> names;
  ForEachVideoInputDevice([&](IMoniker* moniker) {
    names.push_back(FriendlyName(moniker));
    return false;
  });
  return names;
}

HRESULT FindVideoInputDevice(const std::wstring& name, IBaseFilter** filter) {
  *filter = nullptr;
  HRESULT bound = VFW_E_NOT_FOUND;
  const HRESULT hr = ForEachVideoInputDevice([&](IMoniker* moniker) {
    if (FriendlyName(moniker) != name) return false;
    bound = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                  reinterpret_cast<void**>(filter));
    return true;
  });
  return FAILED(hr) ? hr : bound;
}

REFERENCE_TIME FrameDurationForRate(int framesPerSecond) {
  return framesPerSecond > 0 ? 10'000'000 / framesPerSecond : 0;
}

DWORD Rgb24ImageSize(LONG width, LONG height) {
  const LONG rows = height < 0 ? -height : height;
  return static_cast<DWORD>(((width * 3 + 3) & ~3) * rows);
}

CMediaType MakeRgb24VideoType(LONG width, LONG height, REFERENCE_TIME frameDuration) {
  CMediaType type(&MEDIATYPE_Video);
  type.SetSubtype(&MEDIASUBTYPE_RGB24);
  type.SetFormatType(&FORMAT_VideoInfo);
  auto* info =
      reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  if (!info) return type;
  info->AvgTimePerFrame = frameDuration;
  BITMAPINFOHEADER& header = info->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = Rgb24ImageSize(width, height);
  type.SetTemporalCompression(false);
  type.SetSampleSize(header.biSizeImage);
  return type;
}

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
  ComPtr<IEnumPins> pins;
  if (!filter || FAILED(filter->EnumPins(pins.GetAddressOf()))) return {};
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    PIN_DIRECTION pinDirection;
    if (SUCCEEDED(pin->QueryDirection(&pinDirection)) && pinDirection == direction) return pin;
  }
  return {};
}

HRESULT SetCaptureFormat(ICaptureGraphBuilder2* builder, IBaseFilter* source,
                         const AM_MEDIA_TYPE& type) {
  ComPtr<IAMStreamConfig> config;
  HRESULT hr = builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, source,
                                      IID_IAMStreamConfig,
                                      reinterpret_cast<void**>(config.GetAddressOf()));
  if (FAILED(hr)) return hr;
  return config->SetFormat(const_cast<AM_MEDIA_TYPE*>(&type));
}

HRESULT RegisterModule(const std::wstring& path) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return HRESULT_FROM_WIN32(GetLastError());
  using RegisterFunction = HRESULT(STDAPICALLTYPE*)();
  auto registerServer =
      reinterpret_cast<RegisterFunction>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  if (!registerServer) return HRESULT_FROM_WIN32(GetLastError());
  return registerServer();
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring full(path, n);
  return full.substr(0, full.find_last_of(L"\\/"));
}

HRESULT CaptureGraph::Create() {
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IGraphBuilder, reinterpret_cast<void**>(graph.GetAddressOf()));
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                        IID_ICaptureGraphBuilder2,
                        reinterpret_cast<void**>(builder.GetAddressOf()));
  if (FAILED(hr)) return hr;
  hr = builder->SetFiltergraph(graph.Get());
  if (FAILED(hr)) return hr;
  return graph.As(&control);
}

HRESULT CaptureGraph::RunFor(DWORD milliseconds) {
  const HRESULT hr = control->Run();
  if (FAILED(hr)) {
    control->Stop();
    return hr;
  }
  // Messages are served meanwhile: a video window of the graph may live on this thread.
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                              QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return control->Stop();
}

std::wstring HresultText(HRESULT hr) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

}  // namespace vexlo::tools
