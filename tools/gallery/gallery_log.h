#pragma once
// What the gallery saw, one line per event, for the tests that drive it: appended and
// flushed at once, so a reader polling the file sees each line as soon as it happened.

#include <cstdio>
#include <string>

class CGalleryLog {
 public:
  void Open(const std::wstring& path);
  ~CGalleryLog();
  void Line(const char* format, ...);

 private:
  std::FILE* m_file = nullptr;
};

CGalleryLog& GalleryLog();
