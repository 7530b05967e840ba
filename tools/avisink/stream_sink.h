#pragma once
// CStreamSink: the file end of a recording graph. Its one input pin takes a byte stream
// (MEDIATYPE_Stream) and offers IStream over an open file, which is how a multiplexer such
// as the AVI Mux writes: it seeks and writes through the peer pin's IStream. Samples that
// arrive through IMemInputPin are written at the file offset their start time names, as
// a file writer does.
//
// The file stays open until the sink goes away or Close is called, not in Stop: the graph
// stops the sink before the multiplexer, which writes its headers and index while it stops.

#include <windows.h>
#include <dshow.h>

#include <string>

#include "ds_base.h"

namespace vexlo::tools {

class CStreamSink;

class CStreamSinkPin : public CBaseInputPin, public IStream {
 public:
  CStreamSinkPin(CStreamSink* filter, CCritSec* lock, HRESULT* phr);

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;

  // ISequentialStream / IStream: writing and seeking only.
  HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* read) override;
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                 ULARGE_INTEGER* position) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override;
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  CStreamSink* const m_sink;
};

class CStreamSink : public CBaseFilter {
 public:
  // A new sink writing into path (created or truncated), reference count 0; null with *phr
  // set when the file cannot be opened.
  static CStreamSink* Create(const std::wstring& path, HRESULT* phr);
  ~CStreamSink() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? m_pin : nullptr; }

  // Closes the file; later writes fail. Call after the graph has stopped.
  void Close();
  // Bytes written so far and write failures (both for reports and tests).
  ULONGLONG BytesWritten() const { return m_bytesWritten; }
  long WriteFailures() const { return m_writeFailures; }

 private:
  friend class CStreamSinkPin;
  CStreamSink(HANDLE file, HRESULT* phr);
  HRESULT WriteAt(const ULONGLONG* offset, const void* data, ULONG size, ULONG* written);
  HRESULT SeekTo(LONGLONG move, DWORD origin, ULONGLONG* position);

  CCritSec m_stateLock;
  CCritSec m_fileLock;  // innermost: the file handle and its position
  CStreamSinkPin* m_pin = nullptr;
  HANDLE m_file;
  ULONGLONG m_bytesWritten = 0;
  long m_writeFailures = 0;
};

}  // namespace vexlo::tools
