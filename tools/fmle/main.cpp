// FlashMediaLiveEncoder.exe: the encoder stand-in. Opens a video input device by name like
// the encoder does (system device enumerator, IAMStreamConfig::SetFormat before connecting,
// capture graph builder), records what arrives for a while and writes what it saw.

#include <windows.h>
#include <dshow.h>

#include <cstdio>

#include "capture_device.h"
#include "command_line.h"
#include "fmle_options.h"
#include "frame_recorder.h"
#include "frame_report.h"

using namespace vexlo::tools;

namespace {

enum ExitCode { kOk = 0, kNoFrames = 1, kBadArguments = 2, kNoDevice = 3, kGraphFailed = 4,
                kWriteFailed = 5 };

int Fail(int code, const std::wstring& what, HRESULT hr) {
  fwprintf(stderr, L"FlashMediaLiveEncoder: %ls (%ls)\n", what.c_str(), HresultText(hr).c_str());
  return code;
}

// The preview window covers the screen from its top-left corner without a frame, so a
// screenshot maps picture pixels 1:1 when the picture has the screen's size.
void PlacePreviewWindow(IGraphBuilder* graph) {
  ComPtr<IVideoWindow> window;
  if (FAILED(graph->QueryInterface(IID_IVideoWindow,
                                   reinterpret_cast<void**>(window.GetAddressOf()))))
    return;
  window->put_WindowStyle(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  window->SetWindowPosition(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  window->put_Visible(OATRUE);
}

int Capture(const FmleOptions& options) {
  ComPtr<IBaseFilter> source;
  HRESULT hr = FindVideoInputDevice(options.device, source.GetAddressOf());
  if (FAILED(hr)) return Fail(kNoDevice, L"no video input device \"" + options.device + L"\"", hr);

  CaptureGraph graph;
  if (FAILED(hr = graph.Create())) return Fail(kGraphFailed, L"cannot create the graph", hr);
  if (FAILED(hr = graph.graph->AddFilter(source.Get(), options.device.c_str())))
    return Fail(kGraphFailed, L"cannot add the device", hr);

  const REFERENCE_TIME frameDuration = FrameDurationForRate(options.framesPerSecond);
  const CMediaType format = MakeRgb24VideoType(options.width, options.height, frameDuration);
  if (FAILED(hr = SetCaptureFormat(graph.builder.Get(), source.Get(), format)))
    return Fail(kGraphFailed, L"IAMStreamConfig::SetFormat refused the format", hr);

  const size_t expected =
      static_cast<size_t>(options.durationMs * options.framesPerSecond / 1000 + 64);
  ComPtr<IBaseFilter> sink;
  CFrameRecorder* recorder = CFrameRecorder::Create(options.saveFrame, expected);
  if (!recorder) return Fail(kGraphFailed, L"out of memory", E_OUTOFMEMORY);
  recorder->NonDelegatingQueryInterface(IID_IBaseFilter,
                                        reinterpret_cast<void**>(sink.GetAddressOf()));
  if (FAILED(hr = graph.graph->AddFilter(sink.Get(), L"Frame recorder")))
    return Fail(kGraphFailed, L"cannot add the recorder", hr);
  if (FAILED(hr = graph.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                              source.Get(), nullptr, sink.Get())))
    return Fail(kGraphFailed, L"cannot connect the capture stream", hr);
  if (options.preview) {
    if (FAILED(hr = graph.builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video,
                                                source.Get(), nullptr, nullptr)))
      return Fail(kGraphFailed, L"cannot render the preview stream", hr);
    PlacePreviewWindow(graph.graph.Get());
  }

  if (FAILED(hr = graph.RunFor(static_cast<DWORD>(options.durationMs))))
    return Fail(kGraphFailed, L"the graph did not run", hr);

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const std::vector<FrameRecord> records = recorder->Records();
  FmleSummary summary;
  summary.device = options.device;
  recorder->ConnectedHeader(&summary.header);
  summary.frameDuration = frameDuration;
  summary.durationMs = options.durationMs;
  summary.stamps = AnalyseStamps(records, frameDuration);
  summary.arrivalRate = ArrivalRate(records, frequency.QuadPart);

  const std::wstring folder = options.outputFolder + L"\\";
  CreateDirectoryW(options.outputFolder.c_str(), nullptr);
  bool written = WriteFileBytes(folder + L"frames.csv", FormatFrameCsv(records, frequency.QuadPart));
  if (options.saveFrame >= 0) {
    const std::vector<BYTE> kept = recorder->KeptFrame();
    const std::string bmp = BuildBmpFile(summary.header, kept.data(), kept.size());
    if (!bmp.empty()) {
      written = WriteFileBytes(folder + L"frame_" + std::to_wstring(options.saveFrame) + L".bmp",
                               bmp) && written;
      summary.savedFrame = options.saveFrame;
    }
  }
  const std::string text = FormatFmleSummary(summary);
  written = WriteFileBytes(folder + L"summary.txt", text) && written;
  fputs(text.c_str(), stdout);
  if (!written) return Fail(kWriteFailed, L"cannot write into " + options.outputFolder, E_FAIL);
  return records.empty() ? kNoFrames : kOk;
}

}  // namespace

int wmain() {
  FmleOptions options;
  std::wstring error;
  if (!ParseFmleOptions(ProgramArguments(), &options, &error)) {
    fwprintf(stderr, L"FlashMediaLiveEncoder: %ls\n%ls", error.c_str(), FmleUsage().c_str());
    return kBadArguments;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const int code = Capture(options);
  CoUninitialize();
  return code;
}
