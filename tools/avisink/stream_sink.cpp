#include "stream_sink.h"

#include <cstring>
#include <new>

namespace vexlo::tools {

namespace {
// {2E6D9B17-8F43-4C2A-B5E0-71C4A9D3F652}: only used inside our own graphs.
const CLSID kStreamSinkClsid = {0x2e6d9b17, 0x8f43, 0x4c2a,
                                {0xb5, 0xe0, 0x71, 0xc4, 0xa9, 0xd3, 0xf6, 0x52}};
}  // namespace

CStreamSinkPin::CStreamSinkPin(CStreamSink* filter, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin(filter, lock, phr, L"In"), m_sink(filter) {}

HRESULT STDMETHODCALLTYPE CStreamSinkPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IStream || riid == IID_ISequentialStream)
    return GetInterface(static_cast<IStream*>(this), ppv);
  return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CStreamSinkPin::CheckMediaType(const CMediaType* type) {
  return *type->Type() == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT STDMETHODCALLTYPE CStreamSinkPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  REFERENCE_TIME start = 0, stop = 0;
  BYTE* data = nullptr;
  if (FAILED(hr = sample->GetPointer(&data))) return hr;
  // Without a time the sample continues where the last write ended.
  const bool placed = SUCCEEDED(sample->GetTime(&start, &stop)) && start >= 0;
  const ULONGLONG offset = static_cast<ULONGLONG>(start);
  ULONG written = 0;
  return m_sink->WriteAt(placed ? &offset : nullptr, data,
                         static_cast<ULONG>(sample->GetActualDataLength()), &written);
}

HRESULT STDMETHODCALLTYPE CStreamSinkPin::Read(void*, ULONG, ULONG* read) {
  if (read) *read = 0;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CStreamSinkPin::Write(const void* data, ULONG size, ULONG* written) {
  ULONG count = 0;
  const HRESULT hr = m_sink->WriteAt(nullptr, data, size, &count);
  if (written) *written = count;
  return hr;
}

HRESULT STDMETHODCALLTYPE CStreamSinkPin::Seek(LARGE_INTEGER move, DWORD origin,
                                               ULARGE_INTEGER* position) {
  ULONGLONG now = 0;
  const HRESULT hr = m_sink->SeekTo(move.QuadPart, origin, &now);
  if (position) position->QuadPart = now;
  return hr;
}

HRESULT STDMETHODCALLTYPE CStreamSinkPin::SetSize(ULARGE_INTEGER size) {
  CAutoLock lock(&m_sink->m_fileLock);
  if (m_sink->m_file == INVALID_HANDLE_VALUE) return E_UNEXPECTED;
  LARGE_INTEGER current{}, zero{}, target{};
  target.QuadPart = static_cast<LONGLONG>(size.QuadPart);
  if (!SetFilePointerEx(m_sink->m_file, zero, &current, FILE_CURRENT) ||
      !SetFilePointerEx(m_sink->m_file, target, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(m_sink->m_file))
    return HRESULT_FROM_WIN32(GetLastError());
  SetFilePointerEx(m_sink->m_file, current, nullptr, FILE_BEGIN);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CStreamSinkPin::Commit(DWORD) {
  CAutoLock lock(&m_sink->m_fileLock);
  if (m_sink->m_file == INVALID_HANDLE_VALUE) return E_UNEXPECTED;
  return FlushFileBuffers(m_sink->m_file) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

HRESULT STDMETHODCALLTYPE CStreamSinkPin::Stat(STATSTG* stat, DWORD) {
  if (!stat) return E_POINTER;
  std::memset(stat, 0, sizeof *stat);
  stat->type = STGTY_STREAM;
  CAutoLock lock(&m_sink->m_fileLock);
  LARGE_INTEGER size{};
  if (m_sink->m_file != INVALID_HANDLE_VALUE && GetFileSizeEx(m_sink->m_file, &size))
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
  return S_OK;
}

CStreamSink* CStreamSink::Create(const std::wstring& path, HRESULT* phr) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *phr = HRESULT_FROM_WIN32(GetLastError());
    return nullptr;
  }
  HRESULT hr = S_OK;
  auto* sink = new (std::nothrow) CStreamSink(file, &hr);
  if (!sink) {
    CloseHandle(file);
    *phr = E_OUTOFMEMORY;
    return nullptr;
  }
  if (FAILED(hr) || !sink->m_pin) {
    delete sink;
    *phr = FAILED(hr) ? hr : E_OUTOFMEMORY;
    return nullptr;
  }
  *phr = S_OK;
  return sink;
}

CStreamSink::CStreamSink(HANDLE file, HRESULT* phr)
    : CBaseFilter(nullptr, &m_stateLock, kStreamSinkClsid), m_file(file) {
  m_pin = new (std::nothrow) CStreamSinkPin(this, &m_stateLock, phr);
}

CStreamSink::~CStreamSink() {
  delete m_pin;
  Close();
}

void CStreamSink::Close() {
  CAutoLock lock(&m_fileLock);
  if (m_file == INVALID_HANDLE_VALUE) return;
  CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
}

HRESULT CStreamSink::WriteAt(const ULONGLONG* offset, const void* data, ULONG size,
                             ULONG* written) {
  *written = 0;
  if (!data && size) return STG_E_INVALIDPOINTER;
  CAutoLock lock(&m_fileLock);
  if (m_file == INVALID_HANDLE_VALUE) return E_UNEXPECTED;
  if (offset) {
    LARGE_INTEGER target;
    target.QuadPart = static_cast<LONGLONG>(*offset);
    if (!SetFilePointerEx(m_file, target, nullptr, FILE_BEGIN)) {
      ++m_writeFailures;
      return HRESULT_FROM_WIN32(GetLastError());
    }
  }
  DWORD count = 0;
  if (!WriteFile(m_file, data, size, &count, nullptr) || count != size) {
    ++m_writeFailures;
    *written = count;
    return STG_E_WRITEFAULT;
  }
  *written = count;
  m_bytesWritten += count;
  return S_OK;
}

HRESULT CStreamSink::SeekTo(LONGLONG move, DWORD origin, ULONGLONG* position) {
  DWORD method;
  switch (origin) {
    case STREAM_SEEK_SET: method = FILE_BEGIN; break;
    case STREAM_SEEK_CUR: method = FILE_CURRENT; break;
    case STREAM_SEEK_END: method = FILE_END; break;
    default: return STG_E_INVALIDFUNCTION;
  }
  CAutoLock lock(&m_fileLock);
  if (m_file == INVALID_HANDLE_VALUE) return E_UNEXPECTED;
  LARGE_INTEGER distance, now{};
  distance.QuadPart = move;
  if (!SetFilePointerEx(m_file, distance, &now, method)) return STG_E_SEEKERROR;
  *position = static_cast<ULONGLONG>(now.QuadPart);
  return S_OK;
}

}  // namespace vexlo::tools
