#pragma once
// What every capture client of the virtual camera does first: find a video input device by
// its friendly name, ask it for a capture format, and pick the filters of a graph.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "ds_media_type.h"

namespace vexlo::tools {

using Microsoft::WRL::ComPtr;

// Friendly names of the registered video input devices, in enumeration order.
std::vector<std::wstring> ListVideoInputDevices();

// Creates the video input device whose friendly name equals name (exactly) through the
// system device enumerator. VFW_E_NOT_FOUND when there is none.
HRESULT FindVideoInputDevice(const std::wstring& name, IBaseFilter** filter);

// 100 ns units per frame at a whole number of frames per second.
REFERENCE_TIME FrameDurationForRate(int framesPerSecond);

// Bytes of one bottom-up 24-bit picture: rows padded to 4 bytes.
DWORD Rgb24ImageSize(LONG width, LONG height);

// An uncompressed 24-bit RGB video type in a VIDEOINFOHEADER.
CMediaType MakeRgb24VideoType(LONG width, LONG height, REFERENCE_TIME frameDuration);

// Sets the capture pin's format through IAMStreamConfig, found with the capture graph
// builder (the capture category, video); the builder must already know the graph.
HRESULT SetCaptureFormat(ICaptureGraphBuilder2* builder, IBaseFilter* source,
                         const AM_MEDIA_TYPE& type);

// The first pin of FILTER with DIRECTION, or null.
ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction);

// LoadLibrary + DllRegisterServer of a COM server module. The module stays loaded.
HRESULT RegisterModule(const std::wstring& path);

// Folder of the running program.
std::wstring ProgramFolder();

// The graph's filters, once created and joined: a filter graph and a capture graph builder
// that works on it.
struct CaptureGraph {
  HRESULT Create();
  // Runs the graph for milliseconds, then stops it. Stops it also when Run fails, since the
  // graph does not roll back a partly started run.
  HRESULT RunFor(DWORD milliseconds);

  ComPtr<IGraphBuilder> graph;
  ComPtr<ICaptureGraphBuilder2> builder;
  ComPtr<IMediaControl> control;
};

// Text of an HRESULT for messages: "0x80040216".
std::wstring HresultText(HRESULT hr);

}  // namespace vexlo::tools
