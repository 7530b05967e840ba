#pragma once
// GDI+ started for the life of an object. Every program start uses one: the application
// framework holds one around InitInstance, Run and ExitInstance, so that it outlives every
// window and every GDI+ picture the program makes; the camera's composer holds one for the
// life of the process.
//
//   CGdiplusSession gdiplus;        // GDI+ counts its start-ups: nested sessions are fine
//   if (!gdiplus.IsStarted()) ...   // GdiplusStartup failed; nothing is shut down later
//
// The one who links this links gdiplus.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <atomic>

class CGdiplusSession {
 public:
  CGdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) {
      m_token = 0;
      return;
    }
    ++LiveSessions();
  }
  ~CGdiplusSession() {
    if (m_token == 0) return;
    --LiveSessions();
    Gdiplus::GdiplusShutdown(m_token);
  }
  CGdiplusSession(const CGdiplusSession&) = delete;
  CGdiplusSession& operator=(const CGdiplusSession&) = delete;

  bool IsStarted() const { return m_token != 0; }

  // Whether a started session is alive in this module: what a GDI+ object about to be
  // deleted may rely on.
  static bool Running() { return LiveSessions().load() > 0; }

 private:
  static std::atomic<int>& LiveSessions() {
    static std::atomic<int> count{0};
    return count;
  }

  ULONG_PTR m_token = 0;
};
