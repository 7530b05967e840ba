#pragma once
// GDI+ for a test program: started for the life of one object. Tests get it from the
// environment of gdiplus_environment.cpp (link vexlo_test_gdiplus); programs without
// GoogleTest, such as the benchmarks, hold a session in main.

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace vexlo::test {

class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (started_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

  bool Started() const { return started_; }

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

}  // namespace vexlo::test
