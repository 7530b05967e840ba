// avi_recorder.exe: records a video input device into an AVI file through the system's own
// AVI Mux: camera -> AVI Mux -> our stream sink (which the mux writes through IStream).

#include <windows.h>
#include <dshow.h>

#include <cstdio>

#include "capture_device.h"
#include "command_line.h"
#include "frame_tap.h"
#include "recorder_options.h"
#include "stream_sink.h"

using namespace vexlo::tools;

namespace {

enum ExitCode { kOk = 0, kNothingWritten = 1, kBadArguments = 2, kNoDevice = 3, kGraphFailed = 4,
                kFileFailed = 5 };

int Fail(int code, const std::wstring& what, HRESULT hr) {
  fwprintf(stderr, L"avi_recorder: %ls (%ls)\n", what.c_str(), HresultText(hr).c_str());
  return code;
}

int Record(const RecorderOptions& options) {
  ComPtr<IBaseFilter> source;
  HRESULT hr = FindVideoInputDevice(options.device, source.GetAddressOf());
  if (FAILED(hr)) return Fail(kNoDevice, L"no video input device \"" + options.device + L"\"", hr);

  CaptureGraph graph;
  if (FAILED(hr = graph.Create())) return Fail(kGraphFailed, L"cannot create the graph", hr);
  if (FAILED(hr = graph.graph->AddFilter(source.Get(), options.device.c_str())))
    return Fail(kGraphFailed, L"cannot add the device", hr);
  const CMediaType format = MakeRgb24VideoType(options.width, options.height,
                                               FrameDurationForRate(options.framesPerSecond));
  if (FAILED(hr = SetCaptureFormat(graph.builder.Get(), source.Get(), format)))
    return Fail(kGraphFailed, L"IAMStreamConfig::SetFormat refused the format", hr);

  ComPtr<IBaseFilter> mux;
  if (FAILED(hr = CoCreateInstance(CLSID_AviDest, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(mux.GetAddressOf()))))
    return Fail(kGraphFailed, L"no AVI Mux", hr);
  if (FAILED(hr = graph.graph->AddFilter(mux.Get(), L"AVI Mux")))
    return Fail(kGraphFailed, L"cannot add the AVI Mux", hr);
  // Full interleaving: the mux then writes every sample as it comes, which is all a live
  // source with a single stream needs.
  ComPtr<IConfigInterleaving> interleaving;
  if (SUCCEEDED(mux.As(&interleaving))) interleaving->put_Mode(INTERLEAVE_FULL);

  CStreamSink* sinkObject = CStreamSink::Create(options.outputFile, &hr);
  if (!sinkObject) return Fail(kFileFailed, L"cannot open " + options.outputFile, hr);
  ComPtr<IBaseFilter> sink;
  sinkObject->NonDelegatingQueryInterface(IID_IBaseFilter,
                                          reinterpret_cast<void**>(sink.GetAddressOf()));
  if (FAILED(hr = graph.graph->AddFilter(sink.Get(), L"Stream sink")))
    return Fail(kGraphFailed, L"cannot add the sink", hr);

  // Order and shape measured on Wine 8: the mux's output goes to the sink first (connecting
  // it later makes the mux reconnect its inputs, which crashes inside the mux), and a frame
  // tap with an allocator of its own feeds the mux (the mux's own allocator negotiation
  // dereferences a null allocator). The camera connects to the tap like to any renderer.
  CFrameTap* tapObject = CFrameTap::Create(
      static_cast<size_t>(options.durationMs * options.framesPerSecond / 1000 + 64));
  if (!tapObject) return Fail(kGraphFailed, L"out of memory", E_OUTOFMEMORY);
  ComPtr<IBaseFilter> tap;
  tapObject->NonDelegatingQueryInterface(IID_IBaseFilter,
                                         reinterpret_cast<void**>(tap.GetAddressOf()));
  if (FAILED(hr = graph.graph->AddFilter(tap.Get(), L"Frame tap")))
    return Fail(kGraphFailed, L"cannot add the tap", hr);
  ComPtr<IPin> tapIn = FirstPin(tap.Get(), PINDIR_INPUT);
  ComPtr<IPin> tapOut = FirstPin(tap.Get(), PINDIR_OUTPUT);
  ComPtr<IPin> muxIn = FirstPin(mux.Get(), PINDIR_INPUT);
  ComPtr<IPin> muxOut = FirstPin(mux.Get(), PINDIR_OUTPUT);
  ComPtr<IPin> sinkIn = FirstPin(sink.Get(), PINDIR_INPUT);
  if (!tapIn || !tapOut || !muxIn || !muxOut || !sinkIn)
    return Fail(kGraphFailed, L"pins missing", E_UNEXPECTED);
  if (FAILED(hr = graph.graph->ConnectDirect(muxOut.Get(), sinkIn.Get(), nullptr)))
    return Fail(kGraphFailed, L"cannot connect the AVI Mux to the sink", hr);
  if (FAILED(hr = graph.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                              source.Get(), nullptr, tap.Get())))
    return Fail(kGraphFailed, L"cannot connect the device to the tap", hr);
  if (FAILED(hr = graph.graph->ConnectDirect(tapOut.Get(), muxIn.Get(), nullptr)))
    return Fail(kGraphFailed, L"cannot connect the tap to the AVI Mux", hr);

  if (FAILED(hr = graph.RunFor(static_cast<DWORD>(options.durationMs))))
    return Fail(kGraphFailed, L"the graph did not run", hr);
  sinkObject->Close();
  printf("frames=%zu\nbytes_written=%llu\nwrite_failures=%ld\n", tapObject->Records().size(),
         sinkObject->BytesWritten(), sinkObject->WriteFailures());
  if (sinkObject->WriteFailures() > 0) return Fail(kFileFailed, L"writes failed", STG_E_WRITEFAULT);
  return sinkObject->BytesWritten() > 0 ? kOk : kNothingWritten;
}

}  // namespace

int wmain() {
  RecorderOptions options;
  std::wstring error;
  if (!ParseRecorderOptions(ProgramArguments(), &options, &error)) {
    fwprintf(stderr,
             L"avi_recorder: %ls\navi_recorder --out FILE [--device NAME] [--size WxH] "
             L"[--fps N] [--seconds S]\n",
             error.c_str());
    return kBadArguments;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const int code = Record(options);
  CoUninitialize();
  return code;
}
