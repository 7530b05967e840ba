#include "ds_thread.h"

#include <process.h>

CAMThread::CAMThread() = default;

CAMThread::~CAMThread() { Close(); }

bool CAMThread::Create() {
  CAutoLock lock(&m_callLock);
  if (m_thread) return false;
  unsigned id = 0;
  const uintptr_t handle = _beginthreadex(nullptr, 0, &CAMThread::ThreadEntry, this, 0, &id);
  if (handle == 0) return false;
  m_thread.Reset(reinterpret_cast<HANDLE>(handle));
  return true;
}

unsigned __stdcall CAMThread::ThreadEntry(void* self) {
  // No exception may leave the thread.
  try {
    return static_cast<unsigned>(static_cast<CAMThread*>(self)->ThreadProc());
  } catch (...) {
    return static_cast<unsigned>(E_UNEXPECTED);
  }
}

void CAMThread::Close() {
  if (!m_thread) return;
  WaitForSingleObject(m_thread.Get(), INFINITE);
  m_thread.Reset();
}

DWORD CAMThread::CallWorker(DWORD request) {
  CAutoLock lock(&m_callLock);
  if (!m_thread) return static_cast<DWORD>(E_FAIL);
  m_request = request;
  m_requestEvent.Set();
  // Wait for the reply, or for a thread that ended without replying.
  HANDLE waits[2] = {m_replyEvent.Handle(), m_thread.Get()};
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
    m_requestEvent.Reset();
    return static_cast<DWORD>(E_FAIL);
  }
  return m_reply;
}

DWORD CAMThread::GetRequest() {
  m_requestEvent.Wait();
  return m_request;
}

bool CAMThread::CheckRequest(DWORD* request) {
  if (!m_requestEvent.Check()) return false;
  if (request) *request = m_request;
  return true;
}

void CAMThread::Reply(DWORD result) {
  m_reply = result;
  // Consume the request before waking the caller, who may send the next one at once.
  m_requestEvent.Reset();
  m_replyEvent.Set();
}
