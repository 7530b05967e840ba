#pragma once
// CAMThread: a worker thread driven by numbered requests.
//
// Handshake: a caller's CallWorker(request) stores the request, signals it and waits until
// the worker answers with Reply(result), which CallWorker then returns. Callers are
// serialised, so one request is outstanding at a time. The worker takes requests with
// GetRequest (waits) or peeks with CheckRequest (does not wait). A request stays pending
// until Reply, so a worker may see it with CheckRequest, leave its loop and then pick the
// same request up with GetRequest.

#include <windows.h>

#include "ds_lock.h"

class CAMThread {
 public:
  CAMThread();
  virtual ~CAMThread();
  CAMThread(const CAMThread&) = delete;
  CAMThread& operator=(const CAMThread&) = delete;

  // Starts the thread; false if it already runs or cannot be started.
  bool Create();
  // Waits for the thread to end and forgets it. The thread must be on its way out.
  void Close();
  bool ThreadExists() const { return m_thread.IsValid(); }

  // Caller side: sends a request and returns the worker's reply; E_FAIL (as a DWORD)
  // without a thread.
  DWORD CallWorker(DWORD request);

  // Worker side.
  DWORD GetRequest();
  bool CheckRequest(DWORD* request);
  void Reply(DWORD result);
  HANDLE GetRequestHandle() const { return m_requestEvent.Handle(); }

 protected:
  // The thread's body; its result is the thread's exit code.
  virtual DWORD ThreadProc() = 0;

 private:
  static unsigned __stdcall ThreadEntry(void* self);

  vexlo::win::UniqueHandle m_thread;
  CAMEvent m_requestEvent{true};  // manual reset: set by CallWorker, reset by Reply
  CAMEvent m_replyEvent{false};
  DWORD m_request = 0;
  DWORD m_reply = 0;
  CCritSec m_callLock;  // one CallWorker at a time
};
